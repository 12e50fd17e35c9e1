#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

// What differs between two versions of one config file, by what a strict
// JSON parser reads from them: kits added, removed and changed field by
// field, loot-set entries and settings. Formatting is no difference. The
// history, the review before a write, the "Changed on disk" question and
// --diff all show this.
namespace zok {

// One version of a file: its bytes and how the user knows it ("the file on
// disk", a backup's name, a path given on the command line).
struct FileVersion {
    QString name;
    QByteArray bytes;
};

// A version read as JSON. On failure error names the version and says why.
struct VersionMeaning {
    bool readable = false;
    QString error;
    QJsonObject root;
};
VersionMeaning readMeaning(const FileVersion &version);

// The key of the array holding the kits, or empty for a file without kits
// (the activation file).
QString kitArrayKeyOf(const QJsonObject &root);
// How many kits the version holds; -1 for a file without kits.
int kitCountOf(const QJsonObject &root);

// One value added, removed or changed. A missing before is an addition, a
// missing after a removal. entry >= 0: the place in a list of entries (a
// loot set), in the newer version, or in the older one for a removal.
struct ValueChange {
    QString key;
    int entry = -1;
    QJsonValue before = QJsonValue(QJsonValue::Undefined);
    QJsonValue after = QJsonValue(QJsonValue::Undefined);

    bool isAdded() const { return before.isUndefined(); }
    bool isRemoved() const { return after.isUndefined(); }
    // "zok_Type: \"Hatchet\" -> \"Axe\"", "zok_LootSetR1 entry 3 added: \"Morphine\"".
    QString text() const;
};

struct KitChange {
    enum Kind { Added, Removed, Changed };
    Kind kind = Changed;
    // As the kit list names the kit: in the newer version, in the older one
    // for a removed kit. oldCaption differs from it when the kit moved.
    QString caption;
    QString oldCaption;
    // Each field of an added or removed kit; each difference of a changed one.
    QList<ValueChange> fields;
};

struct MeaningDiff {
    enum Outcome { Identical, FormattingOnly, Differs, Unreadable };
    Outcome outcome = Identical;
    QString error;  // Unreadable: which version, and why
    QList<KitChange> kits;
    QList<ValueChange> settings;  // settings and loot-set entries, in key order
    int olderKits = -1;
    int newerKits = -1;

    bool sameMeaning() const { return outcome == Identical || outcome == FormattingOnly; }
    // One line: "same", "differs only in formatting", the counts of what
    // changed, or the error.
    QString summary() const;
    // Every difference, one per line; a kit's fields indented below it.
    QStringList lines() const;
};

MeaningDiff diffMeaning(const FileVersion &older, const FileVersion &newer);

} // namespace zok
