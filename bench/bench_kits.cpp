// Save, Add and Remove on the clothing tab through the real window, against
// the bare load + save + load of the same kit file, at three sizes.
#include "bench_common.h"

#include "app/tform2.h"
#include "config/activation.h"
#include "config/paths.h"
#include "kits/clothing/clothing_kit.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int kRuns = 11;

void writeConfigRoot(qsizetype kits)
{
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Clothing"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Weapons"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/General"));
    QDir().mkpath(QStringLiteral("ZOK_Keycards/Loot/Other"));
    zok::LineList(zok::activationFileLines(false)).save(zok::paths::ActivationFile);
    zok::LineList({"{", "\"m_ZOKConfig_Weapons\": [", "   ]", "}"}).save(zok::paths::WeaponKitFile);
    zok::LineList({"{", "\"m_ZOKConfig_Loot\": [", "   ]", "}"}).save(zok::paths::GeneralKitFile);

    const QStringList names = realTypeNames();
    QList<zok::TClothingKit> list;
    for (qsizetype i = 0; i < kits; ++i) {
        zok::TClothingKit k;
        k.zok_Tier = i % 2 ? QStringLiteral("green") : QStringLiteral("blue");
        int f = 0;
        for (QString zok::TClothingKit::*field :
             {&zok::TClothingKit::zok_Helm, &zok::TClothingKit::zok_Shirt,
              &zok::TClothingKit::zok_Vest, &zok::TClothingKit::zok_Pants,
              &zok::TClothingKit::zok_Shoes, &zok::TClothingKit::zok_Backpack,
              &zok::TClothingKit::zok_Gloves, &zok::TClothingKit::zok_Belt,
              &zok::TClothingKit::zok_Facewear, &zok::TClothingKit::zok_Eyewear,
              &zok::TClothingKit::zok_Armband, &zok::TClothingKit::zok_NVG})
            k.*field = names[(i * 12 + f++) % names.size()];
        list << k;
    }
    zok::LineList(zok::writeKits(list, zok::clothingKitFormat(), false))
        .save(zok::paths::ClothingKitFile);
}

void measure(qsizetype kits)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    writeConfigRoot(kits);

    Figures bare, save, add, remove;
    // The baseline: the same file read, written and read back, bare.
    const auto bareRun = [&bare] {
        QElapsedTimer t;
        t.start();
        zok::LineList file;
        file.load(zok::paths::ClothingKitFile);
        file.save(zok::paths::ClothingKitFile);
        zok::LineList again;
        again.load(zok::paths::ClothingKitFile);
        bare.add(msSince(t));
    };

    BenchDesktop desktop;
    std::unique_ptr<zok::TForm2> window = zok::createMainWindow(desktop);
    window->show();
    QCoreApplication::processEvents();
    auto *list = window->findChild<QListWidget *>(QStringLiteral("ClothingKitList"));
    auto *saveButton = window->findChild<QPushButton *>(QStringLiteral("Button14"));
    auto *addButton = window->findChild<QPushButton *>(QStringLiteral("AddClothingKit"));
    auto *removeButton = window->findChild<QPushButton *>(QStringLiteral("RemoveClothingKit"));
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
    double stall = 0;
    // Interleaved, so a busy moment of the machine hits both alike.
    for (int run = 0; run < kRuns; ++run) {
        bareRun();
        timed(saveButton, save);
        timed(addButton, add);      // selects the new kit
        timed(removeButton, remove);  // and drops it again
    }
    stall = std::max(stall, longestStall([&] { saveButton->click(); }));
    stall = std::max(stall, longestStall([&] { addButton->click(); }));
    stall = std::max(stall, longestStall([&] { removeButton->click(); }));

    const double base = bare.median();
    std::printf("%6lld kits  bare load+save+load %6.1f ms | Save %6.1f ms %4.2fx | Add %6.1f ms"
                " %4.2fx | Remove %6.1f ms %4.2fx | longest stall %6.1f ms  (median of %d)\n",
                (long long)kits, base, save.median(), save.median() / base, add.median(),
                add.median() / base, remove.median(), remove.median() / base, stall, kRuns);
    std::fflush(stdout);
    QDir::setCurrent(QDir::tempPath());
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    for (qsizetype kits : {1000, 3000, 10000})
        measure(kits);
    return 0;
}
