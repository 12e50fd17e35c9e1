// The editor's window on a config root with one edit made through its
// controls, waiting in the event loop as main() does, until a signal ends
// it. The recovery tests kill it and look at what it kept.
//
// edit_and_wait FOLDER DELAY_MS general|smol
#include "app/edit_recovery.h"
#include "app/startup.h"
#include "app/termination.h"
#include "app/tform2.h"
#include "config/textlines.h"
#include "fake_desktop.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    zok::setApplicationIdentity();
    QApplication app(argc, argv);
    if (argc != 4 || !QDir::setCurrent(QString::fromLocal8Bit(argv[1])))
        return 2;
    const int delay = std::atoi(argv[2]);
    const QByteArray kind = argv[3];

    FakeDesktop desktop;
    std::unique_ptr<zok::TForm2> window = zok::createMainWindow(desktop);
    if (!window)
        return 2;
    zok::pinWorkingDirectory();
    zok::endOnTerminationSignals(*window);
    window->findChild<zok::EditRecovery *>()->setDelay(delay);
    window->show();

    if (kind == "general") {
        window->frame().TabControl1->setCurrentIndex(2);
        window->findChild<QListWidget *>(QStringLiteral("GeneralKitList"))->setCurrentRow(0);
        auto *tier = window->findChild<QComboBox *>(QStringLiteral("zok_TierGeneral"));
        tier->setCurrentIndex(tier->findText(QStringLiteral("red")));
    } else if (kind == "smol") {
        window->frame().TabControl1->setCurrentIndex(3);
        const zok::SmolTabControls &c = window->smolTab().controls();
        c.SmolWeaponCrateColor->setCurrentIndex(1);  // Green
        c.zok_WeaponCount->setValue(c.zok_WeaponCount->value() == 7 ? 8 : 7);
    } else {
        return 2;
    }
    if (!window->isWindowModified())
        return 3;  // the edit did not reach a document
    std::puts("ready");
    std::fflush(stdout);
    const int code = app.exec();
    // Whatever the window asked on the way (nothing, when all went right).
    for (const zok::Question &q : desktop.questions)
        std::fprintf(stderr, "asked: %s\n", qPrintable(q.text));
    for (const QString &e : desktop.errors)
        std::fprintf(stderr, "error: %s\n", qPrintable(e));
    return code;
}
