/*
 * Checks each config file under the config root by loading it as the editor would, and writes one
 * line per file and then a summary. runConfigCheck switches the current directory to the given
 * folder and walks checkedFiles, which pairs each path with a document and a load action: the
 * activation file, one file per list kit kind, then one per smol crate colour. checkOne probes
 * each file with whyUnreadable before loading it, then sorts the outcome into a shared Tally, and
 * the Tally decides the exit code.
 */
#include "app/config_check.h"

#include "config/activation.h"
#include "config/errors.h"
#include "config/paths.h"
#include "kits/kit_kinds.h"
#include "kits/smol/smol_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>
#include <filesystem>
#include <functional>
#include <memory>

namespace zok {

namespace {

// Counts the four outcomes; absent files are reported apart and left out of the files-checked
// total.
struct Tally {
    int ok = 0, protectedFiles = 0, unreadable = 0, absent = 0;
};

// The path as reported: each backslash becomes a forward slash, so a path written with backslash
// separators prints with slashes.
QString shown(const QString &configPath)
{
    return QString(configPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// Why the file cannot be read at all, or empty when reading may be tried.
// Looked at before any read: opening a named pipe would wait for a writer.
QString whyUnreadable(const QString &file)
{
    const QString full = fullPath(file);
    std::error_code error;
    // status follows symlinks, so a link to a regular file passes and a dangling link reports
    // not_found; the error_code overload reports a failed lookup instead of throwing.
    const std::filesystem::file_status status =
        std::filesystem::status(QFile::encodeName(full).toStdString(), error);
    switch (status.type()) {
    case std::filesystem::file_type::regular:
        break;
    case std::filesystem::file_type::not_found:
        return QStringLiteral("no such file");
    case std::filesystem::file_type::directory:
        return QStringLiteral("a folder, not a file");
    case std::filesystem::file_type::fifo:
        return QStringLiteral("a named pipe, not a file");
    // none means the status could not be found out for a reason other than the file being missing;
    // the error_code then holds the system's message.
    case std::filesystem::file_type::none:
        return QString::fromStdString(error.message());
    default:
        return QStringLiteral("not a regular file");
    }
    // A regular file can still refuse to open, for instance for lack of permission; Qt's error
    // string is reported then.
    QFile probe(full);
    if (!probe.open(QIODevice::ReadOnly))
        return probe.errorString();
    return QString();
}

bool exists(const QString &file)
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present and goes on to
    // checkOne, where whyUnreadable reports it as no such file.
    return std::filesystem::exists(
        std::filesystem::symlink_status(QFile::encodeName(fullPath(file)).toStdString(), error));
}

// A load error counts the file unreadable only when the document has not marked itself protected.
// A protected document that threw still falls through and is reported as protected, with its
// fidelity reason.
void checkOne(const QString &file, const Document &doc, const std::function<void()> &load,
              QTextStream &out, Tally &tally)
{
    const QString path = shown(file);
    const QString unreadable = whyUnreadable(file);
    if (!unreadable.isEmpty()) {
        out << path << ": unreadable: " << unreadable << '\n';
        ++tally.unreadable;
        return;
    }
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

// The document is held by shared_ptr because the load lambda captures the same pointer, and
// checkOne must then ask that same document whether it is protected.
struct CheckedFile {
    QString path;
    std::shared_ptr<Document> document;
    std::function<void()> load;
    bool mayBeAbsent = false;  // a smol crate file not written yet
};

// Every config file of the root, in the order checked: the activation
// file, each list kit kind's file, the smol crate files.
QList<CheckedFile> checkedFiles()
{
    QList<CheckedFile> files;
    auto activation = std::make_shared<ActivationDocument>();
    files << CheckedFile{paths::ActivationFile, activation, [activation] { activation->load(); }};
    for (const ListKitKind &kind : listKitKinds()) {
        std::shared_ptr<Document> doc = kind.makeDocument();
        files << CheckedFile{doc->path(), doc, [doc] { doc->reload(); }};
    }
    for (int c = 0; c < SmolCrateColours.size(); ++c) {
        auto crate = std::make_shared<SmolDocument>();
        // Each lambda captures its colour index by value. A crate read only in part is turned into
        // an Error, so checkOne counts it unreadable unless the document marks itself protected.
        files << CheckedFile{paths::smolCrateFile(SmolCrateColours[c]), crate, [crate, c] {
                                 crate->load(c);
                                 if (crate->readInPart())
                                     throw Error(SmolReadInPartMessage);
                             }, true};
    }
    return files;
}

} // namespace

int runConfigCheck(const QString &dir, QTextStream &out)
{
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(dir)) {
        out << "No such folder: " << QDir(dir).absolutePath() << '\n';
        return 2;
    }
    // Restores the previous working directory on every return below, including the early return
    // for a missing config root.
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    if (!QFileInfo(fullPath(paths::ConfigRoot)).isDir()) {
        out << "No config root: " << QDir::toNativeSeparators(fullPath(paths::ConfigRoot))
            << " is not there.\n";
        return 2;
    }

    Tally tally;
    for (const CheckedFile &file : checkedFiles()) {
        // Only smol crate files may be absent; any other missing file goes to checkOne and is
        // counted unreadable.
        if (file.mayBeAbsent && !exists(file.path)) {
            // The editor creates it on the first write of that colour.
            out << shown(file.path) << ": absent\n";
            ++tally.absent;
            continue;
        }
        checkOne(file.path, *file.document, file.load, out, tally);
    }
    // Absent files are left out: with 5 ok, 1 protected, 0 unreadable and 2 absent, the summary
    // says 6 files checked and adds 2 smol crate files absent.
    const int files = tally.ok + tally.protectedFiles + tally.unreadable;
    out << files << " files checked: " << tally.ok << " ok, " << tally.protectedFiles
        << " protected, " << tally.unreadable << " unreadable";
    if (tally.absent)
        out << ", " << tally.absent << " smol crate files absent";
    out << '\n';
    // Absent crate files alone still give 0.
    return tally.protectedFiles || tally.unreadable ? 1 : 0;
}

} // namespace zok
