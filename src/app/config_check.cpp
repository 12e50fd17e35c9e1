#include "app/config_check.h"

#include "config/activation.h"
#include "config/errors.h"
#include "config/paths.h"
#include "kits/kit_kinds.h"
#include "kits/name_check.h"
#include "kits/smol/smol_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTextStream>
#include <filesystem>
#include <functional>
#include <memory>

namespace zok {

namespace {

struct FileResult {
    QString path;
    QString status;  // ok, protected, unreadable, absent
    QString reason;
};

struct Tally {
    int ok = 0, protectedFiles = 0, unreadable = 0, absent = 0;
    QList<FileResult> files;
    QList<NamePlace> places;  // the item names of the files read
};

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
    case std::filesystem::file_type::none:
        return QString::fromStdString(error.message());
    default:
        return QStringLiteral("not a regular file");
    }
    QFile probe(full);
    if (!probe.open(QIODevice::ReadOnly))
        return probe.errorString();
    return QString();
}

bool exists(const QString &file)
{
    std::error_code error;
    return std::filesystem::exists(
        std::filesystem::symlink_status(QFile::encodeName(fullPath(file)).toStdString(), error));
}

// Loads the file and records how it went; true when its kits were read
// (whole, or protected but read), so their names can be checked.
bool checkOne(const QString &file, const Document &doc, const std::function<void()> &load,
              Tally &tally)
{
    const QString path = shown(file);
    const QString unreadable = whyUnreadable(file);
    if (!unreadable.isEmpty()) {
        tally.files << FileResult{path, QStringLiteral("unreadable"), unreadable};
        ++tally.unreadable;
        return false;
    }
    try {
        load();
    } catch (const Error &e) {
        if (!doc.isProtected()) {
            tally.files << FileResult{path, QStringLiteral("unreadable"), e.text()};
            ++tally.unreadable;
            return false;
        }
    }
    if (doc.isProtected()) {
        tally.files << FileResult{path, QStringLiteral("protected"), doc.fidelity().reason};
        ++tally.protectedFiles;
    } else {
        tally.files << FileResult{path, QStringLiteral("ok"), QString()};
        ++tally.ok;
    }
    return true;
}

QJsonObject findingJson(const UnknownName &u)
{
    const NamePlace &p = u.place;
    QJsonObject o{{QStringLiteral("file"), shown(p.file)},
                  {QStringLiteral("slot"), p.slot},
                  {QStringLiteral("name"), p.name},
                  {QStringLiteral("suggestions"), QJsonArray::fromStringList(u.suggestions)}};
    if (p.isLootSetEntry()) {
        o.insert(QStringLiteral("lootSet"), p.lootSet);
        o.insert(QStringLiteral("entry"), p.entry);
    } else {
        o.insert(QStringLiteral("kit"), p.kit);
        o.insert(QStringLiteral("caption"), p.caption);
    }
    if (!u.caseVariant.isEmpty())
        o.insert(QStringLiteral("differsOnlyInCaseFrom"), u.caseVariant);
    return o;
}

void printJson(QTextStream &out, const QJsonObject &report)
{
    out << QJsonDocument(report).toJson(QJsonDocument::Indented);
}

struct CheckedFile {
    QString path;
    std::shared_ptr<Document> document;
    std::function<void()> load;
    bool mayBeAbsent = false;  // a smol crate file not written yet
    std::function<QList<NamePlace>()> itemNames;  // once loaded
};

// Every config file of the root, in the order checked: the activation
// file, each list kit kind's file, the smol crate files.
QList<CheckedFile> checkedFiles()
{
    QList<CheckedFile> files;
    auto activation = std::make_shared<ActivationDocument>();
    files << CheckedFile{paths::ActivationFile, activation, [activation] { activation->load(); },
                         false, {}};
    for (const ListKitKind &kind : listKitKinds()) {
        std::shared_ptr<Document> doc = kind.makeDocument();
        files << CheckedFile{doc->path(), doc, [doc] { doc->reload(); }, false,
                             [doc, names = kind.itemNames] { return names(*doc); }};
    }
    for (int c = 0; c < SmolCrateColours.size(); ++c) {
        auto crate = std::make_shared<SmolDocument>();
        files << CheckedFile{paths::smolCrateFile(SmolCrateColours[c]), crate, [crate, c] {
                                 crate->load(c);
                                 if (crate->readInPart())
                                     throw Error(SmolReadInPartMessage);
                             }, true, [crate] { return namePlaces(crate->path(), crate->crate()); }};
    }
    return files;
}

} // namespace

int runConfigCheck(const QString &dir, QTextStream &out, const CheckOptions &options)
{
    const QString previous = QDir::currentPath();
    const auto refuse = [&](const QString &text) {
        if (options.json)
            printJson(out, {{QStringLiteral("error"), text}, {QStringLiteral("exitCode"), 2}});
        else
            out << text << '\n';
        return 2;
    };
    if (!QDir::setCurrent(dir))
        return refuse(QStringLiteral("No such folder: ") + QDir(dir).absolutePath());
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    if (!QFileInfo(fullPath(paths::ConfigRoot)).isDir())
        return refuse(QStringLiteral("No config root: ")
                      + QDir::toNativeSeparators(fullPath(paths::ConfigRoot))
                      + QStringLiteral(" is not there."));

    Tally tally;
    for (const CheckedFile &file : checkedFiles()) {
        if (file.mayBeAbsent && !exists(file.path)) {
            // The editor creates it on the first write of that colour.
            tally.files << FileResult{shown(file.path), QStringLiteral("absent"), QString()};
            ++tally.absent;
            continue;
        }
        if (checkOne(file.path, *file.document, file.load, tally) && file.itemNames)
            tally.places << file.itemNames();
    }
    const QList<UnknownName> unknown =
        options.namesChecked ? unknownNames(tally.places, options.known) : QList<UnknownName>();
    const int files = tally.ok + tally.protectedFiles + tally.unreadable;
    const int exitCode = tally.protectedFiles || tally.unreadable || !unknown.isEmpty() ? 1 : 0;

    if (options.json) {
        QJsonArray fileArray;
        for (const FileResult &f : tally.files) {
            QJsonObject o{{QStringLiteral("path"), f.path}, {QStringLiteral("status"), f.status}};
            if (!f.reason.isEmpty())
                o.insert(QStringLiteral("reason"), f.reason);
            fileArray << o;
        }
        QJsonObject summary{{QStringLiteral("filesChecked"), files},
                            {QStringLiteral("ok"), tally.ok},
                            {QStringLiteral("protected"), tally.protectedFiles},
                            {QStringLiteral("unreadable"), tally.unreadable},
                            {QStringLiteral("absent"), tally.absent}};
        QJsonObject report{{QStringLiteral("configRoot"),
                            QDir::toNativeSeparators(fullPath(paths::ConfigRoot))},
                           {QStringLiteral("files"), fileArray}};
        if (options.namesChecked) {
            QJsonArray findings;
            for (const UnknownName &u : unknown)
                findings << findingJson(u);
            summary.insert(QStringLiteral("itemNames"), int(tally.places.size()));
            summary.insert(QStringLiteral("unknownNames"), int(unknown.size()));
            report.insert(QStringLiteral("economy"),
                          QJsonObject{{QStringLiteral("source"), options.economy},
                                      {QStringLiteral("names"), int(options.known.size())}});
            report.insert(QStringLiteral("unknownNames"), findings);
        }
        report.insert(QStringLiteral("summary"), summary);
        report.insert(QStringLiteral("exitCode"), exitCode);
        printJson(out, report);
        return exitCode;
    }

    for (const FileResult &f : tally.files) {
        out << f.path << ": " << f.status;
        if (f.status == QLatin1String("protected") || f.status == QLatin1String("unreadable"))
            out << ": " << f.reason;
        out << '\n';
    }
    for (const UnknownName &u : unknown)
        out << shown(u.place.file) << ": " << describePlace(u.place) << ": " << describeProblem(u)
            << '\n';
    out << files << " files checked: " << tally.ok << " ok, " << tally.protectedFiles
        << " protected, " << tally.unreadable << " unreadable";
    if (tally.absent)
        out << ", " << tally.absent << " smol crate files absent";
    if (options.namesChecked)
        out << "; " << tally.places.size() << " item names checked against "
            << options.known.size() << " names of the economy, " << unknown.size()
            << " unknown";
    out << '\n';
    return exitCode;
}

} // namespace zok
