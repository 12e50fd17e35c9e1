#pragma once

#include "economy/mission_reader.h"

#include <optional>

// What the editor keeps of a config root's economy between runs: the
// mission folder chosen for it (in the settings) and the catalogue read
// from it with every source's fingerprint (in the user's cache folder).
namespace zok {

// The config root stands for itself by its absolute, clean path.
QString configRootKey(const QString &configRoot);

QString rememberedMission(const QString &configRoot);
void rememberMission(const QString &configRoot, const QString &missionDir);
// Forgets the folder and drops its cached catalogue.
void forgetMission(const QString &configRoot);

// The cache file of a config root, under QStandardPaths::CacheLocation.
QString missionCacheFile(const QString &configRoot);
// Written whole through a temporary file; false (and why) when it cannot be.
bool saveMissionCache(const MissionCatalogue &catalogue, const QString &file, QString *error = nullptr);
// The catalogue as saved for that mission folder, merged again; nothing
// when absent, for another folder, of another format or damaged.
std::optional<MissionCatalogue> loadMissionCache(const QString &file, const QString &missionDir);

} // namespace zok
