#include "app/tform2.h"

#include "app/fonts.h"
#include "app/resources.h"
#include "catalogue/catalogue_panel.h"
#include "config/errors.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_tab.h"
#include "kits/protection.h"
#include "kits/weapons/weapon_tab.h"
#include "widgets/desktop.h"
#include "widgets/ui_helpers.h"

#include <QIcon>
#include <QTabWidget>
#include <QTimer>

namespace zok {

namespace {
const QColor kFrameRed(0xBB, 0x24, 0x24);
const QColor kPageGreen(0x37, 0xF1, 0x37);
} // namespace

TForm2::TForm2(Desktop &desktop, QWidget *parent)
    : QWidget(parent), m_desktop(desktop), m_guard(desktop, this)
{
    initResources();
    registerBundledFonts();
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("ZOK Keycards Loot-Kit Editor"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/window_icon.png")));
    setFixedSize(1073, 862);
    buildFrame();
    buildInfoPages();
}

TForm2::~TForm2() = default;

void TForm2::buildFrame()
{
    m_frame.Rectangle10 = makeRectangle(this, QStringLiteral("Rectangle10"), kFrameRed,
                                        QRect(0, 0, 1073, 862), false);
    m_frame.Z = makeTabControl(this, QStringLiteral("Z"), QRect(0, 0, 1073, 862));

    m_frame.TabItem2 = addTabPage(m_frame.Z, QStringLiteral("TabItem2"), QStringLiteral("Info"));
    makeRectangle(m_frame.TabItem2, QStringLiteral("Rectangle1"), kPageGreen,
                  QRect(0, 0, 1073, 836), true);
    m_frame.TabControl2 =
        makeTabControl(m_frame.TabItem2, QStringLiteral("TabControl2"), QRect(8, 6, 1057, 819));
    m_frame.TabItem3 =
        addTabPage(m_frame.TabControl2, QStringLiteral("TabItem3"), QStringLiteral("HowTo"));
    m_frame.TabItem7 =
        addTabPage(m_frame.TabControl2, QStringLiteral("TabItem7"), QStringLiteral("Credits"));

    m_frame.TabItem1 =
        addTabPage(m_frame.Z, QStringLiteral("TabItem1"), QStringLiteral("Kit Editor"));
    makeRectangle(m_frame.TabItem1, QStringLiteral("Rectangle11"), kPageGreen,
                  QRect(0, 0, 1073, 836), true);
    m_frame.TabControl1 =
        makeTabControl(m_frame.TabItem1, QStringLiteral("TabControl1"), QRect(8, 6, 1057, 819));
    m_panel = new CataloguePanel(m_frame.TabItem1, m_guard, *this);

    m_clothing = new ClothingTab(m_guard, *m_panel);
    m_weapon = new WeaponTab(m_guard, *m_panel);
    m_general = new GeneralTab(m_guard, *m_panel);
    m_smol = new SmolTab(m_guard, *m_panel);
    m_frame.TabControl1->addTab(m_clothing, QStringLiteral("ClothingKits"));
    m_frame.TabControl1->addTab(m_weapon, QStringLiteral("WeaponKits"));
    m_frame.TabControl1->addTab(m_general, QStringLiteral("GeneralKits"));
    m_frame.TabControl1->addTab(m_smol, QStringLiteral("Smol Crate Kits"));
    m_frame.TabItem4 = m_clothing;
    m_frame.TabItem5 = m_weapon;
    m_frame.TabItem6 = m_general;
    m_frame.TabItem8 = m_smol;
    makeRectangle(m_frame.TabItem3, QStringLiteral("Rectangle2"), Qt::black,
                  QRect(0, 0, 1057, 793), false);

    m_frame.Z->setCurrentIndex(1);
    m_frame.TabControl2->setCurrentIndex(0);
    m_frame.TabControl1->setCurrentIndex(2);
}

CatalogueModel &TForm2::catalogue() const
{
    return m_panel->catalogue();
}

QString TForm2::missingKitWarning() const
{
    switch (m_frame.TabControl1->currentIndex()) {
    case 0: return m_clothing->hasSelectedKit() ? QString() : ClothingTab::NoKitWarning;
    case 1: return m_weapon->hasSelectedKit() ? QString() : WeaponTab::NoKitWarning;
    case 2: return m_general->hasSelectedKit() ? QString() : GeneralTab::NoKitWarning;
    case 3: return m_smol->hasSelectedKit() ? QString() : SmolTab::NoKitWarning;
    default: return QString();
    }
}

void TForm2::FormCreate()
{
    m_smol->loadActivation();
    m_weapon->LoadWeaponKits();
    m_general->LoadGeneralKits();
    m_clothing->LoadClothingKits();
}

QString TForm2::protectedFilesReport() const
{
    QStringList lines;
    for (const Document *doc : std::initializer_list<const Document *>{
             &m_smol->activation(), &m_weapon->document(), &m_general->document(),
             &m_clothing->document()})
        if (doc->isProtected())
            lines << protectionText(*doc);
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("These config files are not in the layout the editor writes. Add, Save "
                          "and Remove on their tabs ask before writing them.\n\n")
        + lines.join(QStringLiteral("\n"));
}

std::unique_ptr<TForm2> createMainWindow(Desktop &desktop)
{
    auto window = std::make_unique<TForm2>(desktop);
    try {
        window->FormCreate();
    } catch (const Error &e) {
        desktop.showStartupError(e.text());
        return nullptr;
    } catch (const std::exception &e) {
        desktop.showStartupError(QString::fromUtf8(e.what()));
        return nullptr;
    }
    // Once the window is up: protected files do not stop the editor.
    const QString report = window->protectedFilesReport();
    if (!report.isEmpty())
        QTimer::singleShot(0, window.get(), [&desktop, w = window.get(), report] {
            desktop.showMessage(w, report);
        });
    return window;
}

} // namespace zok
