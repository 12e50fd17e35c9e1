// Save after an edit, Add, Remove and a Save with nothing changed through
// the real window on each list tab at three sizes and on a smol crate file, against the bare round trip of the same
// file: QFile read, QSaveFile write of the whole file, QFile read.
#include "bench_common.h"

#include "app/tform2.h"
#include "config/activation.h"
#include "config/paths.h"
#include "kits/clothing/clothing_kit.h"
#include "kits/general/general_kit.h"
#include "kits/kit_editing.h"
#include "kits/smol/smol_file.h"
#include "kits/smol/smol_tab.h"
#include "kits/weapons/weapon_kit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <functional>
#include <limits>
#include <QTemporaryDir>
#include <memory>

namespace {

// Eleven runs, so each median is the sorted value at index 5.
constexpr int kRuns = 11;

void writeEmptyConfigRoot()
{
    // The folders and empty kit files are created under the current folder. measure has already
    // made that folder a fresh temporary one, so every tab starts from the same empty
    // configuration.
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Clothing"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Weapons"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/General"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Other"));
    writeLinesFile(zok::paths::ActivationFile, zok::activationFileLines(false));
    writeLinesFile(zok::paths::ClothingKitFile, {"{", "\"m_ZOKConfig_Clothing\": [", "   ]", "}"});
    writeLinesFile(zok::paths::WeaponKitFile, {"{", "\"m_ZOKConfig_Weapons\": [", "   ]", "}"});
    writeLinesFile(zok::paths::GeneralKitFile, {"{", "\"m_ZOKConfig_Loot\": [", "   ]", "}"});
}

// kits kits of a kind, every slot filled with a real type name.
template <class Kit>
QStringList kitFile(const zok::KitFormat<Kit> &format, qsizetype kits, const QStringList &names)
{
    QList<Kit> list;
    int n = 0;
    for (qsizetype i = 0; i < kits; ++i) {
        Kit k;
        for (const zok::KitField<Kit> &f : format.fields) {
            // Tier fields cycle through TierWords. Category fields cycle through the first
            // categoryPrompt categories when categoryPrompt is not negative, otherwise through all
            // categories. For example, with categoryPrompt 3, kits 0–5 get categories 0,1,2,0,1,2.
            if (f.control == zok::FieldControl::TierCombo)
                k.*(f.field) = zok::TierWords[i % zok::TierWords.size()];
            else if (f.control == zok::FieldControl::CategoryCombo)
                k.*(f.field) = format.page.categories[i % (format.page.categoryPrompt >= 0
                                                               ? format.page.categoryPrompt
                                                               : format.page.categories.size())];
            else
                k.*(f.field) = names[n++ % names.size()];
        }
        list << k;
    }
    // Laid out whatever its size: a file over the read limit is named, not measured.
    return zok::layOutWrite(zok::kitPieces(list, format, false),
                            std::numeric_limits<qint64>::max());
}

QStringList smolFile(qsizetype kits, const QStringList &names)
{
    zok::SmolCrate crate;
    crate.colour = QStringLiteral("Green");
    int n = 0;
    for (qsizetype i = 0; i < kits; ++i) {
        zok::TSmolWeaponKit k;
        // All nine part fields take consecutive names from the shared counter.
        for (QString zok::TSmolWeaponKit::*field :
             {&zok::TSmolWeaponKit::zok_TheChosenOne, &zok::TSmolWeaponKit::zok_Magazine,
              &zok::TSmolWeaponKit::zok_Ammunition, &zok::TSmolWeaponKit::zok_OpticType,
              &zok::TSmolWeaponKit::zok_Suppressor, &zok::TSmolWeaponKit::zok_UnderBarrel,
              &zok::TSmolWeaponKit::zok_ButtStock, &zok::TSmolWeaponKit::zok_HandGuard,
              &zok::TSmolWeaponKit::zok_Wrap})
            k.*field = names[n++ % names.size()];
        // The spare counts cycle 0–3 and 0–6, so the crate holds a spread of numbers, not one
        // value.
        k.zok_SpareMagCount = QString::number(i % 4);
        k.zok_SpareAmmoCount = QString::number(i % 7);
        crate.kits << k;
    }
    // Four loot sets of ten names each: set s takes names[10*s] through names[10*s + 9].
    for (int s = 0; s < 4; ++s)
        crate.lootSets[size_t(s)].entries = names.mid(s * 10, 10);
    return zok::writeSmolCrate(crate, false);
}

// One tab as the benchmark drives it.
struct TabUnderTest {
    QString title;
    QString file;
    QStringList lines;
    // Object names of the list widget and of the Add, Save and Remove buttons; measure looks each
    // one up with findChild.
    QString list, add, save, remove;
    // Shows the page and reads the file as the user would get there.
    std::function<void(zok::TForm2 &)> open;
    // One edit of the selected kit (or the crate), as a click would make it.
    std::function<void(zok::TForm2 &)> edit;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which the bare round trip then reports as a changed
    // file if the write went through.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void measure(const TabUnderTest &tab, qsizetype kits, bool stalls)
{
    QTemporaryDir dir;
    // Each measure runs in its own temporary folder, so the files of one tab or size never meet
    // another's.
    QDir::setCurrent(dir.path());
    writeEmptyConfigRoot();
    writeLinesFile(tab.file, tab.lines);
    const QString file = zok::fullPath(tab.file);
    // A file larger than the editor's read limit is reported with its size, and no timing is
    // taken.
    if (QFileInfo(file).size() > zok::ConfigFileLimit) {
        std::printf("%-9s %5lld kits  %.1f MB, over the %lld MB the editor reads: not measured\n",
                    qPrintable(tab.title), (long long)kits, QFileInfo(file).size() / 1048576.0,
                    (long long)(zok::ConfigFileLimit / 1048576));
        // The temporary folder is left before it is removed on return.
        QDir::setCurrent(QDir::tempPath());
        return;
    }

    Figures bare, save, unchanged, add, remove;
    // The baseline: the file's bytes read, written whole and read again.
    const auto bareRun = [&bare, &file] {
        QElapsedTimer t;
        t.start();
        const QByteArray bytes = readAll(file);
        QSaveFile out(file);
        // QSaveFile writes the whole file and only replaces it on commit(). A failed open, a short
        // write or a failed commit is reported.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            std::fprintf(stderr, "bare write failed\n");
        const QByteArray again = readAll(file);
        bare.add(msSince(t));
        // Checks that the baseline itself left the file byte for byte as it was.
        if (again != bytes)
            std::fprintf(stderr, "bare round trip changed the file\n");
    };

    BenchDesktop desktop;
    std::unique_ptr<zok::TForm2> window = zok::createMainWindow(desktop);
    if (!window)
        return;
    window->show();
    QCoreApplication::processEvents();
    tab.open(*window);
    QCoreApplication::processEvents();
    auto *list = window->findChild<QListWidget *>(tab.list);
    auto *saveButton = window->findChild<QPushButton *>(tab.save);
    auto *addButton = window->findChild<QPushButton *>(tab.add);
    auto *removeButton = window->findChild<QPushButton *>(tab.remove);
    // Every control must be present and the list must show exactly the generated number of kits.
    // Otherwise the figures would not be of the intended file, and the tab is skipped.
    if (!list || !saveButton || !addButton || !removeButton || list->count() != kits) {
        std::fprintf(stderr, "%s: controls not found or %d kits listed\n", qPrintable(tab.title),
                     list ? list->count() : -1);
        return;
    }
    // The middle kit is selected, so the edit and the removal hit a kit halfway down. With 3000
    // kits that is row 1500.
    list->setCurrentRow(int(kits / 2));
    QCoreApplication::processEvents();

    // A click, then the events it left behind (the list's delayed layout)
    // and a paint of the list, as the user would wait for them.
    const auto timed = [&](QPushButton *button, Figures &into) {
        QElapsedTimer t;
        t.start();
        button->click();
        QCoreApplication::processEvents();
        list->viewport()->repaint();
        into.add(msSince(t));
    };
    // Interleaved, so a busy moment of the machine hits all alike.
    for (int run = 0; run < kRuns; ++run) {
        bareRun();
        // The edit comes first, so the first Save has a change to write. The second Save, with
        // nothing changed, measures the path that has nothing to write.
        tab.edit(*window);
        QCoreApplication::processEvents();
        timed(saveButton, save);
        timed(saveButton, unchanged);
        // The kit that Add selects is the one the following Remove drops, so each run leaves the
        // list at its starting size.
        timed(addButton, add);        // selects the new kit
        timed(removeButton, remove);  // and drops it again
    }
    // After eleven Add and Remove pairs, the count should equal the starting count.
    if (list->count() != kits)
        std::fprintf(stderr, "%s: %d kits listed after the clicks\n", qPrintable(tab.title),
                     list->count());
    // -1 stands for "not measured" and is never printed, since the stall column appears only when
    // stalls is true.
    double stall = -1;
    if (stalls) {
        stall = 0;
        for (int run = 0; run < 3; ++run) {
            tab.edit(*window);
            // Each click is started from inside its own event loop, and the largest gap across all
            // three clicks and three runs is kept.
            stall = std::max(stall, longestStall([&] { saveButton->click(); }));
            stall = std::max(stall, longestStall([&] { addButton->click(); }));
            stall = std::max(stall, longestStall([&] { removeButton->click(); }));
        }
    }

    const double base = bare.median();
    std::printf("%-9s %5lld kits  bare %6.2f ms | Save %6.2f ms %5.2fx | Add %6.2f ms %5.2fx"
                " | Remove %6.2f ms %5.2fx | Save, nothing changed %5.2fx",
                qPrintable(tab.title), (long long)kits, base, save.median(), save.median() / base,
                add.median(), add.median() / base, remove.median(), remove.median() / base,
                unchanged.median() / base);
    if (stalls)
        std::printf(" | longest event held %5.1f ms", stall);
    std::printf("\n");
    std::fflush(stdout);
    // The window is destroyed while the current folder is still the temporary one that holds its
    // files.
    window.reset();
    QDir::setCurrent(QDir::tempPath());
}

// The Kit Editor page with one kit tab shown.
void showKitPage(zok::TForm2 &w, QWidget *zok::FrameControls::*page)
{
    // The outer page is switched to the Kit Editor first, then its inner tab widget is switched to
    // the wanted kit tab.
    w.frame().Z->setCurrentWidget(w.frame().TabItem1);
    w.frame().TabControl1->setCurrentWidget(w.frame().*page);
}

template <class Kit>
TabUnderTest listTab(const QString &title, const zok::KitFormat<Kit> &format,
                     QWidget *zok::FrameControls::*page, qsizetype kits, const QStringList &names)
{
    const zok::KitPage &p = format.page;
    // The tier combo every list kind has.
    const QString tier = format.fields.first().controlName;
    return {title, format.file, kitFile(format, kits, names), p.listName, p.add.name, p.save.name,
            p.remove.name, [page](zok::TForm2 &w) { showKitPage(w, page); },
            [tier](zok::TForm2 &w) {
                auto *combo = w.findChild<QComboBox *>(tier);
                // Steps to the next tier and wraps around: with four entries, index 3 goes to 0.
                // Each edit therefore really changes the kit.
                combo->setCurrentIndex((combo->currentIndex() + 1) % combo->count());
            }};
}

TabUnderTest smolTab(qsizetype kits, const QStringList &names)
{
    // The crate file and its lines are those of the Green crate. Add, Save and Remove are Button1,
    // Button3 and Button2; the list is SmolWeaponKitList.
    return {QStringLiteral("smol"), zok::paths::smolCrateFile(QStringLiteral("Green")),
            smolFile(kits, names), QStringLiteral("SmolWeaponKitList"), QStringLiteral("Button1"),
            QStringLiteral("Button2"), QStringLiteral("Button3"), [](zok::TForm2 &w) {
                showKitPage(w, &zok::FrameControls::TabItem8);
                // After the page is shown, the crate colour combo is set to index 1.
                w.smolTab().controls().SmolWeaponCrateColor->setCurrentIndex(1);
            },
            [](zok::TForm2 &w) { w.smolTab().controls().zok_SpawnMainWeapons->click(); }};
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const QStringList names = realTypeNames();
    // An argument picks the tabs: clothing, weapons, general, smol.
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&only](const QString &t) { return only.isEmpty() || only.contains(t); };
    std::printf("Each figure the median of %d clicks; the ratio to the bare read + QSaveFile write"
                " + read of the same file in the same run.\n", kRuns);
    // Three sizes for each list tab. Stalls are measured only at 1000 kits, which keeps the larger
    // sizes to the timed clicks.
    for (qsizetype kits : {1000, 3000, 7000}) {
        if (wanted(QStringLiteral("clothing")))
            measure(listTab(QStringLiteral("clothing"), zok::clothingKitFormat(), &zok::FrameControls::TabItem4, kits, names), kits, kits == 1000);
        if (wanted(QStringLiteral("weapons")))
            measure(listTab(QStringLiteral("weapons"), zok::weaponKitFormat(), &zok::FrameControls::TabItem5, kits, names), kits, kits == 1000);
        if (wanted(QStringLiteral("general")))
            measure(listTab(QStringLiteral("general"), zok::generalKitFormat(), &zok::FrameControls::TabItem6, kits, names), kits, kits == 1000);
    }
    // The smol crate runs once, at 1000 kits, with stalls measured.
    if (wanted(QStringLiteral("smol")))
        measure(smolTab(1000, names), 1000, true);
    return 0;
}
