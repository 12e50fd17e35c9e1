/*
 * Judges whether writing the editor's layout of a config file keeps what its JSON means, and turns
 * JSON values into the layout's field text. Text goes through the strict scanner before Qt's
 * parser, and is tried again with empty spare counts filled in. compareMeaning streams the write
 * piece by piece. It compares the kit array one kit at a time as it is scanned and rebuilds the
 * rest of the top level as compact text for a Differ to compare. duplicateKeys, lineOfArrayElement
 * and lineAt scan raw text only to give line numbers for messages. The layout helpers name in
 * refused whatever a value cannot become.
 */
#include "config/fidelity.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <memory>

#include "config/errors.h"
#include "config/strict_json.h"

namespace zok {

namespace {

QString lineAndColumn(const QByteArray &utf8, qsizetype offset)
{
    int line = 1;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < offset && i < utf8.size(); ++i)
        if (utf8[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    const int column = int(QString::fromUtf8(utf8.mid(lineStart, offset - lineStart)).size()) + 1;
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

// A null doc means the text was refused, and error says why.
struct Parsed {
    QJsonDocument doc;
    QString error;           // with its line and column
    bool duplicate = false;  // a key written twice, not broken syntax
};

// Strict first, so Qt's parser only ever sees what RFC 8259 allows; a key
// written twice is refused too, since Qt keeps the last copy where other
// parsers keep the first.
Parsed parse(const QString &text, const QString &kitArray = QString())
{
    Parsed out;
    StrictJsonScanner strict(text);
    strict.setKitArray(kitArray);
    // A refused strict scan ends here and Qt's parser never runs. duplicate lets unreadableReason
    // word a key written twice apart from broken syntax.
    if (!strict.scanDocument()) {
        out.error = strict.error()
            + QStringLiteral(" (line %1, column %2)").arg(strict.errorLine()).arg(strict.errorColumn());
        out.duplicate = strict.duplicateKey();
        return out;
    }
    // Qt reports failures as a byte offset into these UTF-8 bytes, so lineAndColumn counts over
    // the same bytes.
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError e;
    QJsonDocument doc = QJsonDocument::fromJson(utf8, &e);
    if (e.error != QJsonParseError::NoError) {
        out.error = e.errorString() + QStringLiteral(" (") + lineAndColumn(utf8, e.offset)
            + QLatin1Char(')');
        return out;
    }
    // A top-level array or scalar parses under Qt but is refused, since callers read keys from an
    // object.
    if (!doc.isObject()) {
        out.error = QStringLiteral("the file holds no JSON object");
        return out;
    }
    out.doc = doc;
    return out;
}

// The file's JSON after the empty-count repair the editor makes.
Parsed parseRepaired(const QString &text, const QString &kitArray)
{
    // Text that parses is returned as is; the repair is only tried after a failure.
    Parsed first = parse(text, kitArray);
    if (!first.doc.isNull())
        return first;
    // Matches a zok_SpareMagCount or zok_SpareAmmoCount key, its colon and blanks, where no value
    // follows before a comma, a closing brace or a line break.
    static const QRegularExpression emptyCount(
        QStringLiteral("(\"zok_Spare(?:Mag|Ammo)Count\"[ \\t]*:[ \\t]*)(?=[,}\\r\\n])"));
    QString repaired = text;
    repaired.replace(emptyCount, QStringLiteral("\\1") + QStringLiteral("0"));
    // The repaired text is parsed only when the repair changed something. It wins when it parses
    // or finds a duplicate key, so a duplicate hidden behind the empty count is reported.
    // Otherwise the first error stands.
    if (repaired != text) {
        Parsed again = parse(repaired, kitArray);
        if (!again.doc.isNull() || again.duplicate)
            return again;
    }
    return first;
}

QString unreadableReason(const QString &fileName, const Parsed &p)
{
    if (p.duplicate)
        return fileName + QStringLiteral(" is ambiguous: ") + p.error
            + QStringLiteral("; parsers differ in which copy they read");
    return fileName + QStringLiteral(" is not valid JSON: ") + p.error;
}

// The kit array of a write, compared kit by kit as the write is read, so
// no more than one written kit is held at a time.
struct StreamedKits {
    // active is set when the write holds the kit array as an array; compareMeaning clears it again
    // when the file's kit value is not an array.
    bool active = false;
    qsizetype count = 0;
    qsizetype firstUnequal = -1;  // the first kit that differs from the file's
    QString firstDifference;      // within a kit, when the counts agree
};

// Collects difference messages; with all false, enough() stops every loop after the first message.
struct Differ {
    QString fileName;
    QString kitArray;
    QString fileText;
    bool all = false;   // every difference, not only the first
    bool done = false;  // the write happened: speak of it as past
    QStringList found;
    // When set and active, the kit array's verdict comes from here rather than from the written
    // array, which holds at most KitsDescribed kits.
    const StreamedKits *streamed = nullptr;

    bool enough() const { return !all && !found.isEmpty(); }
    QString where(const QString &place) const { return place.isEmpty() ? QString() : place + QStringLiteral(": "); }
    QString would(const char *verb) const
    {
        return (done ? QStringLiteral(" was ") : QStringLiteral(" would be ")) + QLatin1String(verb);
    }

    // Objects against objects and arrays against arrays recurse. Any other pair, such as an object
    // against an array, is compared by value and reported with both values described.
    void compare(const QJsonValue &file, const QJsonValue &written, const QString &place,
                 const QString &key)
    {
        if (file.isObject() && written.isObject())
            return compareObjects(file.toObject(), written.toObject(), place);
        if (file.isArray() && written.isArray())
            return compareArrays(file.toArray(), written.toArray(), place, key);
        if (file != written)
            found << where(place) + key + would("written as ") + describeJson(written)
                    + (done ? QStringLiteral(" but the file held ") : QStringLiteral(" but the file holds "))
                    + describeJson(file);
    }

    // Three passes in the objects' key order: keys the write drops, keys it adds, then shared keys
    // recursively. The first message is therefore a dropped key before an added one before a
    // changed value.
    void compareObjects(const QJsonObject &file, const QJsonObject &written, const QString &place)
    {
        for (auto it = file.begin(); it != file.end() && !enough(); ++it)
            if (!written.contains(it.key()))
                found << where(place) + it.key() + would("dropped") + QStringLiteral(" (the file holds ")
                        + describeJson(it.value()) + QLatin1Char(')');
        for (auto it = written.begin(); it != written.end() && !enough(); ++it)
            if (!file.contains(it.key()))
                found << where(place) + it.key() + would("added as ") + describeJson(it.value())
                        + QStringLiteral(" (the file lacks it)");
        for (auto it = file.begin(); it != file.end() && !enough(); ++it)
            if (written.contains(it.key()))
                compare(it.value(), written.value(it.key()), place, it.key());
    }

    QString countText(qsizetype fileSize, qsizetype writtenSize, qsizetype firstLost,
                      const QString &place, const QString &key, bool kits) const
    {
        const QString unit = kits ? QStringLiteral("kits") : QStringLiteral("entries");
        const int line = lineOfArrayElement(fileText, key, int(firstLost));
        const QString what = kits ? fileName : where(place) + key;
        QString text = writtenSize < fileSize
            ? what + QStringLiteral(" holds %1 %2; %3 could be read").arg(fileSize).arg(unit).arg(writtenSize)
            : what + QStringLiteral(" holds %1 %2; %3 would be written").arg(fileSize).arg(unit).arg(writtenSize);
        if (line > 0)
            text += QStringLiteral(" (line %1)").arg(line);
        return text;
    }

    // Kit array elements are labelled "kit i"; any other element is labelled by place, key and
    // "entry i". Containers recurse with that label as their place.
    void compareElement(const QJsonValue &file, const QJsonValue &written, qsizetype i,
                        const QString &place, const QString &key, bool kits)
    {
        const QString inner = kits ? QStringLiteral("kit %1").arg(i)
                                   : where(place) + key + QStringLiteral(" entry %1").arg(i);
        if (file.isObject() || file.isArray())
            compare(file, written, inner, key);
        else if (file != written)
            found << inner + would("written as ") + describeJson(written)
                    + (done ? QStringLiteral(" but the file held ") : QStringLiteral(" but the file holds "))
                    + describeJson(file);
    }

    void compareArrays(const QJsonArray &file, const QJsonArray &written, const QString &place,
                       const QString &key)
    {
        // Only the top-level array under the kit array key counts as kits.
        const bool kits = place.isEmpty() && key == kitArray;
        if (kits && streamed && streamed->active) {
            // When every scanned kit matched, the first lost kit is the shorter count. Example: a
            // file of 6 kits and a write of 4 equal ones give index 4, the first kit that could
            // not be read.
            if (file.size() != streamed->count) {
                const qsizetype firstLost = streamed->firstUnequal >= 0
                    ? streamed->firstUnequal
                    : std::min(file.size(), streamed->count);
                found << countText(file.size(), streamed->count, firstLost, place, key, kits);
            } else if (!streamed->firstDifference.isEmpty()) {
                found << streamed->firstDifference;
            }
            return;
        }
        // Arrays of different sizes get only the count message, with the line of the first element
        // that differs in the file.
        if (file.size() != written.size()) {
            // Readers go in file order: the first element that differs is
            // where reading went astray.
            qsizetype firstLost = 0;
            while (firstLost < std::min(file.size(), written.size()) && file[firstLost] == written[firstLost])
                ++firstLost;
            found << countText(file.size(), written.size(), firstLost, place, key, kits);
            return;
        }
        for (qsizetype i = 0; i < file.size() && !enough(); ++i)
            compareElement(file[i], written[i], i, place, key, kits);
    }
};

// Skips a JSON string starting at its opening quote; returns the index just
// past its closing quote.
qsizetype skipString(const QString &text, qsizetype i)
{
    for (++i; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == QLatin1Char('"'))
            return i + 1;
    }
    return text.size();
}

// Lines are counted from 1.
int lineAt(const QString &text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

} // namespace

// No kit array key is given to the strict scanner here. error is filled only on failure, and only
// when it is not null.
QJsonDocument parseConfigJson(const QString &text, QString *error)
{
    const Parsed p = parseRepaired(text, QString());
    if (p.doc.isNull() && error)
        *error = p.error;
    return p.doc;
}

namespace {

// Reads the written pieces as one text, each line ended by a line break.
StrictJsonScanner::Refill writtenText(const WrittenPieces &written)
{
    // The piece counter lives behind a shared pointer, so the closure, called through a const
    // std::function, can still advance it.
    auto index = std::make_shared<qsizetype>(0);
    return [written, index](QString *piece) {
        QStringList lines;
        // Each call asks for the next piece into a fresh list; false ends the text.
        if (!written(*index, &lines))
            return false;
        ++*index;
        qsizetype size = 0;
        for (const QString &l : lines)
            size += l.size() + 1;
        piece->reserve(size);
        for (const QString &l : lines) {
            piece->append(l);
            piece->append(QLatin1Char('\n'));
        }
        return true;
    };
}

// Whether the write is exactly the file's text, without holding the write.
bool sameText(const QString &fileText, const WrittenPieces &written)
{
    const StrictJsonScanner::Refill next = writtenText(written);
    qsizetype at = 0;
    QString piece;
    for (;;) {
        piece.clear();
        if (!next(&piece))
            break;
        // The file's lines are joined without a last line break: the
        // write's last one stands past the file's end.
        if (at + piece.size() > fileText.size() + 1)
            return false;
        const qsizetype inFile = std::min(piece.size(), fileText.size() - at);
        if (QStringView(piece).left(inFile) != QStringView(fileText).mid(at, inFile))
            return false;
        if (inFile < piece.size() && piece.back() != QLatin1Char('\n'))
            return false;
        at += piece.size();
    }
    return at == fileText.size() + 1;
}

// Wrapping the value in brackets lets Qt parse a scalar too. Text it cannot parse gives
// QJsonValue::Undefined from at(0).
QJsonValue parseOne(const QString &valueText)
{
    const QByteArray utf8 = QStringLiteral("[%1]").arg(valueText).toUtf8();
    return QJsonDocument::fromJson(utf8).array().at(0);
}

// How many kits a written top level keeps to describe its kit array in a
// message; more than any 80-character description shows.
constexpr qsizetype KitsDescribed = 100;

} // namespace

Fidelity compareMeaning(const QString &fileName, const QString &fileText,
                        const WrittenPieces &written, const QString &kitArray)
{
    // Strict first: a file a server's parser may refuse or read otherwise
    // is never called kept, and nothing of the write is rendered for it.
    const Parsed file = parseRepaired(fileText, kitArray);
    // A file that is unreadable or ambiguous is judged not kept before anything of the write is
    // scanned.
    if (file.doc.isNull())
        return {false, unreadableReason(fileName, file)};
    // Right after a save the file holds exactly what would be written.
    if (sameText(fileText, written))
        return {true, QString()};

    // When the file lacks the key or holds no array there, fileKits is empty.
    const QJsonValue fileKitValue = file.doc.object().value(kitArray);
    const QJsonArray fileKits = fileKitValue.toArray();
    // Judges the write kit by kit. Once it holds a message, no more kits are compared, so only the
    // first difference is worded.
    Differ kitDiffer{fileName, kitArray, fileText, false, false, {}, nullptr};
    StreamedKits streamed;
    // The top level rebuilt as text: each key and value as written, except the kit array, which is
    // replaced by its first KitsDescribed kits in compact form.
    QString top = QStringLiteral("{");
    StrictJsonScanner scan(writtenText(written));
    scan.setKitArray(kitArray);
    const auto invalid = [&] {
        return Fidelity{false, QStringLiteral("a save would write ") + fileName
                                   + QStringLiteral(" as text that is not valid JSON: ") + scan.error()
                                   + QStringLiteral(" (line %1, column %2)")
                                         .arg(scan.errorLine())
                                         .arg(scan.errorColumn())};
    };
    // Top-level keys written so far; a write that repeats one is never called kept.
    QSet<QString> keys;
    if (!scan.expect(u'{'))
        return invalid();
    scan.skipBlanks();
    bool more = scan.peek() != u'}';
    while (more) {
        scan.skipBlanks();
        scan.mark();
        QString key;
        if (!scan.scanString(&key))
            return invalid();
        // The key as written, escapes included, so the rebuilt text parses to the same key.
        const QString rawKey = scan.captured();
        if (keys.contains(key))
            return {false, QStringLiteral("a save would write the key \"%1\" twice in ").arg(key) + fileName};
        keys.insert(key);
        if (!scan.expect(u':'))
            return invalid();
        scan.skipBlanks();
        // Anything after the opening brace means a member came before, so a comma separates them.
        if (top.size() > 1)
            top += QLatin1Char(',');
        // A kit array value that does not start with a bracket is copied raw like any other value.
        if (key == kitArray && scan.peek() == u'[') {
            streamed.active = true;
            QJsonArray described;
            scan.expect(u'[');
            scan.skipBlanks();
            bool elements = scan.peek() != u']';
            while (elements) {
                scan.skipBlanks();
                scan.mark();
                if (!scan.scanValue())
                    return invalid();
                // Each kit is parsed alone and dropped once compared. Only the count, the first
                // unequal index and the first message outlive it.
                const QJsonValue kit = parseOne(scan.captured());
                const qsizetype i = streamed.count++;
                if (described.size() < KitsDescribed)
                    described.append(kit);
                if (fileKitValue.isArray()) {
                    // The first kit past the file's kits or unequal to the file's kit at the same
                    // index.
                    if (streamed.firstUnequal < 0 && (i >= fileKits.size() || fileKits[i] != kit))
                        streamed.firstUnequal = i;
                    if (i < fileKits.size() && kitDiffer.found.isEmpty())
                        kitDiffer.compareElement(fileKits[i], kit, i, QString(), kitArray, true);
                }
                scan.skipBlanks();
                if (scan.peek() == u',')
                    scan.expect(u',');
                else
                    elements = false;
            }
            if (!scan.expect(u']'))
                return invalid();
            // Empty when every kit both sides hold matched.
            streamed.firstDifference = kitDiffer.found.value(0);
            // The described prefix matters only when the file's kit value is no array. compare
            // then prints it through describeJson, which cuts it to 80 characters.
            top += rawKey + QLatin1Char(':')
                + QString::fromUtf8(QJsonDocument(described).toJson(QJsonDocument::Compact));
        } else {
            scan.mark();
            if (!scan.scanValue())
                return invalid();
            top += rawKey + QLatin1Char(':') + scan.captured();
        }
        scan.skipBlanks();
        if (scan.peek() == u',')
            scan.expect(u',');
        else
            more = false;
    }
    if (!scan.expect(u'}'))
        return invalid();
    // Anything after the closing brace makes the write invalid.
    if (!scan.expectEnd())
        return invalid();
    top += QLatin1Char('}');
    // The file's kit array stands where it is an array, so the streamed
    // comparison speaks for it; otherwise the described kits do.
    streamed.active = streamed.active && fileKitValue.isArray();
    Differ differ{fileName, kitArray, fileText, false, false, {}, &streamed};
    differ.compareObjects(file.doc.object(), QJsonDocument::fromJson(top.toUtf8()).object(), QString());
    // Kept exactly when no difference was found; the reason is the first message.
    return {differ.found.isEmpty(), differ.found.value(0)};
}

Fidelity compareMeaning(const QString &fileName, const QString &fileText,
                        const QStringList &writtenLines, const QString &kitArray)
{
    // The whole list is one piece at index 0; any later index ends the text.
    return compareMeaning(
        fileName, fileText,
        [&writtenLines](qsizetype index, QStringList *lines) {
            if (index > 0)
                return false;
            *lines = writtenLines;
            return true;
        },
        kitArray);
}

QStringList listDifferences(const QJsonObject &before, const QJsonObject &after,
                            const QString &fileName, const QString &kitArray)
{
    // All differences, worded in the past tense. With no file text there are no line numbers, and
    // nothing is streamed.
    Differ differ{fileName, kitArray, QString(), true, true, {}, nullptr};
    differ.compareObjects(before, after, QString());
    return differ.found;
}

QStringList duplicateKeys(const QString &text)
{
    // One frame per open object or array: the keys seen in an object.
    struct Frame {
        bool object;
        QHash<QString, int> keys;  // key -> line of its latest occurrence
        bool expectKey = true;
    };
    QList<Frame> frames;
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            const qsizetype end = skipString(text, i);
            // A string is a key only inside an object that expects one, and only when a colon
            // follows it after blanks.
            if (!frames.isEmpty() && frames.last().object && frames.last().expectKey) {
                qsizetype j = end;
                while (j < text.size() && text[j].isSpace())
                    ++j;
                if (j < text.size() && text[j] == QLatin1Char(':')) {
                    // The key's raw text between the quotes; escapes are not decoded.
                    const QString key = text.mid(i + 1, end - i - 2);
                    const int line = lineAt(text, i);
                    auto it = frames.last().keys.find(key);
                    if (it != frames.last().keys.end())
                        found << QStringLiteral("%1 on line %2 was dropped: it is held again on line %3, "
                                                "and only the last one is carried over")
                                     .arg(key).arg(it.value()).arg(line);
                    frames.last().keys[key] = line;
                    frames.last().expectKey = false;
                }
            }
            // The loop's increment then steps past the closing quote.
            i = end - 1;
        } else if (c == QLatin1Char('{')) {
            frames.append({true, {}, true});
        } else if (c == QLatin1Char('[')) {
            // Arrays never expect keys, so their strings are ignored. Objects inside them push
            // frames of their own.
            frames.append({false, {}, false});
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            // A closer with no open frame is ignored.
            if (!frames.isEmpty())
                frames.removeLast();
        } else if (c == QLatin1Char(',') && !frames.isEmpty() && frames.last().object) {
            // Only a comma in an object readies the next key.
            frames.last().expectKey = true;
        }
    }
    return found;
}

QString describeJson(const QJsonValue &value)
{
    // Strings are quoted without escaping. Numbers use 17 significant digits, so distinct doubles
    // print distinctly. An undefined value gives empty text.
    QString text;
    if (value.isString())
        text = QLatin1Char('"') + value.toString() + QLatin1Char('"');
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else if (value.isObject())
        text = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (value.isNull())
        text = QStringLiteral("null");
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 17);
    // 77 characters and three dots keep a description at 80 characters at most.
    if (text.size() > 80)
        text = text.left(77) + QStringLiteral("...");
    return text;
}

int lineOfArrayElement(const QString &text, const QString &key, int index)
{
    const QString quoted = QLatin1Char('"') + key + QLatin1Char('"');
    qsizetype at = text.indexOf(quoted);
    while (at >= 0) {
        qsizetype i = at + quoted.size();
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i < text.size() && text[i] == QLatin1Char(':')) {
            ++i;
            while (i < text.size() && text[i].isSpace())
                ++i;
            if (i < text.size() && text[i] == QLatin1Char('['))
                break;
        }
        at = text.indexOf(quoted, at + 1);
    }
    if (at < 0)
        return 0;
    // The bracket the search above confirmed follows the key.
    qsizetype i = text.indexOf(QLatin1Char('['), at) + 1;
    int element = 0;
    int depth = 0;
    bool atStart = true;  // the next non-blank starts an element
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace())
            continue;
        // A closing bracket at depth 0 ends the array before the element asked for.
        if (depth == 0 && c == QLatin1Char(']'))
            return 0;
        if (atStart) {
            // The line of the element's first non-blank character.
            if (element == index)
                return lineAt(text, i);
            atStart = false;
        }
        if (c == QLatin1Char('"')) {
            i = skipString(text, i) - 1;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            // Only commas at depth 0 separate elements; nested ones are skipped.
            ++element;
            atStart = true;
        }
    }
    return 0;
}

} // namespace zok

#include "config/item_names.h"

#include <cmath>

namespace zok {

QString layoutText(const QJsonValue &value, const QString &where, QStringList *refused)
{
    // An absent or null value becomes an empty field and is not refused.
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString()) {
        *refused << where + QStringLiteral(" holds ") + describeJson(value) + QStringLiteral(", not a text");
        return QString();
    }
    const QString text = value.toString();
    // A name isStorableItemName refuses is still returned, with a refusal noted.
    if (!isStorableItemName(text))
        *refused << where + QStringLiteral(" holds ") + describeJson(value)
                + QStringLiteral(" (a double quote, a backslash, a brace, a bracket or a control character)");
    return text;
}

QString layoutNumber(const QJsonValue &value, const QString &where, QStringList *refused,
                     qint64 min, qint64 max)
{
    // Null and absent values stay 0 and are not refused. Booleans count as 1 or 0, and strings are
    // trimmed before parsing.
    double number = 0;
    bool ok = true;
    if (value.isDouble())
        number = value.toDouble();
    else if (value.isBool())
        number = value.toBool() ? 1 : 0;
    else if (value.isString())
        number = value.toString().trimmed().toDouble(&ok);
    else if (!value.isNull() && !value.isUndefined())
        ok = false;
    // A refused or infinite value yields min, so the field still holds a number.
    if (!ok || !std::isfinite(number)) {
        *refused << where + QStringLiteral(" holds ") + describeJson(value) + QStringLiteral(", not a number");
        return QString::number(min);
    }
    // Fractions are cut toward zero before clamping. Example: 3.9 gives 3, -2.5 gives -2, and 1e12
    // with an int maximum gives 2147483647.
    const double whole = std::trunc(number);
    return QString::number(qint64(std::clamp(whole, double(min), double(max))));
}

bool layoutSwitch(const QJsonValue &value, const QString &where, QStringList *refused)
{
    // A boolean is taken as it is. Anything else is on when its number is not 0, so 0.5 truncates
    // to 0 and reads as off.
    if (value.isBool())
        return value.toBool();
    return layoutNumber(value, where, refused, std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max())
        != QLatin1String("0");
}

QStringList layOutWrite(const WrittenPieces &pieces, qint64 readLimit, qsizetype lineHint)
{
    QStringList out;
    // A line takes two bytes at least (its CR LF): a hint past what fits
    // under the limit only costs memory.
    out.reserve(qMin<qint64>(lineHint, readLimit / 8));
    QStringList piece;
    qint64 least = 0;
    // The loop ends when pieces returns false. piece is cleared after each append, so every call
    // starts from an empty list.
    for (qsizetype i = 0; pieces(i, &piece); ++i) {
        // A byte at least for each UTF-16 unit in any encoding the editor
        // writes, and CR LF after each line.
        for (const QString &line : std::as_const(piece))
            least += line.size() + 2;
        // The rest is not laid out, nor counted: a file of a kit on every
        // line would cost time with every kit.
        if (least > readLimit)
            throw WriteTooLargeError(least, readLimit);
        out += piece;
        piece.clear();
    }
    return out;
}

} // namespace zok
