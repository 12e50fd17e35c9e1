#include "kits/protection.h"

#include "config/backup.h"
#include "config/document.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"

#include <QFileInfo>
#include <QLabel>

namespace zok {

QString protectionText(const Document &doc)
{
    return doc.fileName() + QStringLiteral(" is not in the layout the editor writes: ")
        + doc.fidelity().reason + QLatin1Char('.');
}

namespace {

// Overwrite, Reload or Cancel when the file changed under the editor.
bool mayOverwrite(Document &doc, const Guard &guard)
{
    if (!doc.changedOnDisk())
        return true;
    Question q;
    q.title = QStringLiteral("Changed on disk");
    q.text = doc.fileName()
        + QStringLiteral(" was changed by another program since the editor read it.\n\n"
                         "Overwrite replaces that change with what this tab holds (the other "
                         "version is kept in ")
        + paths::BackupRoot
        + QStringLiteral("). Reload drops this tab's edits and reads the file again. Cancel "
                         "writes nothing.");
    q.buttons = {QStringLiteral("&Overwrite"), QStringLiteral("&Reload"), QStringLiteral("Cancel")};
    q.defaultButton = 2;
    q.escapeButton = 2;
    switch (guard.desktop().ask(guard.window(), q)) {
    case 0:
        return true;
    case 1:
        doc.reload();
        return false;
    default:
        return false;
    }
}

} // namespace

bool mayWrite(Document &doc, const Guard &guard)
{
    if (!mayOverwrite(doc, guard))
        return false;
    if (!doc.isProtected())
        return true;
    Question q;
    q.title = QStringLiteral("Protected file");
    q.text = protectionText(doc)
        + QStringLiteral("\n\nWriting it as it was read would lose that. Convert rewrites ")
        + doc.fileName()
        + QStringLiteral(" in the editor's layout from what the file holds (the original is kept in ")
        + paths::BackupRoot
        + QStringLiteral(") and drops the edits not yet saved on this tab. Cancel writes nothing.");
    q.buttons = {QStringLiteral("Cancel"), QStringLiteral("&Convert")};
    q.defaultButton = 0;
    q.escapeButton = 0;
    if (guard.desktop().ask(guard.window(), q) != 1)
        return false;
    const QStringList lost = doc.convert();
    if (!lost.isEmpty())
        guard.desktop().showMessage(
            guard.window(), doc.fileName() + QStringLiteral(" was converted. Not carried over:\n")
                                + lost.join(QLatin1Char('\n')));
    return true;
}

QLabel *makeProtectionNotice(QWidget *tab, const QString &name)
{
    auto *notice = new QLabel(tab);
    notice->setObjectName(name);
    notice->setGeometry(8, 54, 224, 148);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = notice->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0xA5, 0x00));  // orange
    notice->setPalette(pal);
    notice->hide();
    return notice;
}

void followDiskChanges(QObject *tab, Document &doc, const Guard &guard,
                       const std::function<void()> &showNotice)
{
    QObject::connect(&doc, &Document::changedOnDiskNoticed, tab, [&doc, &guard, showNotice] {
        if (!doc.changedOnDiskSeen()) {
            // Back as it was read: the notice has nothing left to say.
        } else if (!QFileInfo::exists(fullPath(doc.path()))) {
            // Nothing to read: what the tab holds stays, and a write asks first.
            doc.setDiskNotice(doc.fileName()
                              + QStringLiteral(" was removed by another program; the next write "
                                               "asks before writing it again."));
        } else if (doc.isModified()) {
            doc.setDiskNotice(doc.fileName()
                              + QStringLiteral(" was changed by another program; the next write "
                                               "asks before replacing that change."));
        } else {
            guard.run([&doc] { doc.readAgain(); });
            doc.setDiskNotice(doc.fileName()
                              + QStringLiteral(" was changed by another program and read again."));
        }
        showNotice();
    });
}

void showProtection(QLabel *notice, const Document &doc, const Document *other)
{
    QStringList texts;
    bool anyProtected = false;
    for (const Document *d : {&doc, other}) {
        if (d && d->isProtected()) {
            texts << protectionText(*d);
            anyProtected = true;
        }
    }
    if (anyProtected)
        texts << QStringLiteral("Add, Save and Remove ask before writing it.");
    for (const Document *d : {&doc, other})
        if (d && !d->diskNotice().isEmpty())
            texts << d->diskNotice();
    if (texts.isEmpty()) {
        notice->hide();
        return;
    }
    const QString text = texts.join(QStringLiteral("\n"));
    notice->setToolTip(text);
    notice->setText(notice->fontMetrics().elidedText(text, Qt::ElideRight, 224 * 9));
    notice->show();
    notice->raise();
}

} // namespace zok
