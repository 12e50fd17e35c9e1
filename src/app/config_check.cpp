#include "app/config_check.h"

#include "config/activation.h"
#include "config/errors.h"
#include "config/paths.h"
#include "kits/clothing/clothing_tab.h"
#include "kits/general/general_tab.h"
#include "kits/smol/smol_document.h"
#include "kits/weapons/weapon_tab.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>
#include <functional>

namespace zok {

namespace {

struct Tally {
    int ok = 0, protectedFiles = 0, unreadable = 0, absent = 0;
};

QString shown(const QString &configPath)
{
    return QString(configPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void checkOne(const QString &file, const Document &doc, const std::function<void()> &load,
              QTextStream &out, Tally &tally)
{
    const QString path = shown(file);
    try {
        load();
    } catch (const Error &e) {
        if (!doc.isProtected()) {
            out << path << ": unreadable: " << e.text() << '\n';
            ++tally.unreadable;
            return;
        }
    }
    if (doc.isProtected()) {
        out << path << ": protected: " << doc.fidelity().reason << '\n';
        ++tally.protectedFiles;
    } else {
        out << path << ": ok\n";
        ++tally.ok;
    }
}

} // namespace

int runConfigCheck(const QString &dir, QTextStream &out)
{
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(dir)) {
        out << "No such folder: " << QDir(dir).absolutePath() << '\n';
        return 2;
    }
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    if (!QFileInfo(fullPath(paths::ConfigRoot)).isDir()) {
        out << "No config root: " << QDir::toNativeSeparators(fullPath(paths::ConfigRoot))
            << " is not there.\n";
        return 2;
    }

    Tally tally;
    ActivationDocument activation;
    checkOne(paths::ActivationFile, activation, [&] { activation.load(); }, out, tally);
    ClothingDocument clothing(paths::ClothingKitFile, clothingKitFormat());
    checkOne(paths::ClothingKitFile, clothing, [&] { clothing.load(); }, out, tally);
    WeaponDocument weapons(paths::WeaponKitFile, weaponKitFormat());
    checkOne(paths::WeaponKitFile, weapons, [&] { weapons.load(); }, out, tally);
    GeneralDocument general(paths::GeneralKitFile, generalKitFormat());
    checkOne(paths::GeneralKitFile, general, [&] { general.load(); }, out, tally);
    for (int c = 0; c < SmolCrateColours.size(); ++c) {
        const QString file = paths::smolCrateFile(SmolCrateColours[c]);
        if (!QFileInfo::exists(fullPath(file))) {
            // The editor creates it on the first write of that colour.
            out << shown(file) << ": absent\n";
            ++tally.absent;
            continue;
        }
        SmolDocument crate;
        checkOne(file, crate, [&] {
            crate.load(c);
            if (crate.readInPart())
                throw Error(SmolReadInPartMessage);
        }, out, tally);
    }
    const int files = tally.ok + tally.protectedFiles + tally.unreadable;
    out << files << " files checked: " << tally.ok << " ok, " << tally.protectedFiles
        << " protected, " << tally.unreadable << " unreadable";
    if (tally.absent)
        out << ", " << tally.absent << " smol crate files absent";
    out << '\n';
    return tally.protectedFiles || tally.unreadable ? 1 : 0;
}

} // namespace zok
