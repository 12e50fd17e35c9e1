#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zok {

// Edits not yet saved, kept outside the config root so that a kill (a
// logout, a shutdown) does not lose them: what a Save of the file would
// write, and the fingerprint of the bytes the edits were made on.
struct Recovery {
    QString path;            // config path as the editor writes it (backslashes)
    QByteArray fingerprint;  // SHA-256 of the file's bytes; empty: there was no file
    QString colour;          // the smol crate's colour; empty for other files
    QStringList lines;       // what a Save would write, line by line
    QString storedAt;        // the recovery file it was read from
};

// SHA-256 of a file's bytes, as documents fingerprint what they read.
QByteArray fingerprintOf(const QByteArray &bytes);

// The recovery files of one config root, in the user's data folder under a
// folder of that root's own, so that two config roots never share one.
class RecoveryStore {
public:
    // The config root in the working directory.
    RecoveryStore();
    // rootPath: the config root's folder; made absolute.
    explicit RecoveryStore(const QString &rootPath);

    const QString &root() const { return m_root; }
    const QString &folder() const { return m_folder; }
    // Where the recovery of a config file is kept.
    QString fileFor(const QString &path) const;

    // Replaces the config file's recovery at once (never half written);
    // raises the create failure.
    void keep(const Recovery &recovery) const;
    // Every recovery of this root, set-aside ones too, by config path.
    // Files that cannot be read as a recovery are left alone.
    QList<Recovery> all() const;
    // Removes the config file's recovery; a set-aside one stays.
    void removeFor(const QString &path) const;
    // Removes the recovery file read.
    void remove(const Recovery &recovery) const;
    // Moves a recovery under a name of its own, so that new edits of its
    // config file do not replace it. Returns where it went, or empty when
    // the move failed.
    QString setAside(const Recovery &recovery) const;

private:
    QString m_root;
    QString m_folder;
};

} // namespace zok
