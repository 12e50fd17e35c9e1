#include "config/fidelity.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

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

QJsonDocument parse(const QString &text, QString *error)
{
    const QByteArray utf8 = text.toUtf8();
    QJsonParseError e;
    QJsonDocument doc = QJsonDocument::fromJson(utf8, &e);
    if (e.error != QJsonParseError::NoError) {
        if (error)
            *error = e.errorString() + QStringLiteral(" (") + lineAndColumn(utf8, e.offset)
                + QLatin1Char(')');
        return QJsonDocument();
    }
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("the file holds no JSON object");
        return QJsonDocument();
    }
    return doc;
}

struct Differ {
    QString fileName;
    QString kitArray;
    QString fileText;
    bool all = false;   // every difference, not only the first
    bool done = false;  // the write happened: speak of it as past
    QStringList found;

    bool enough() const { return !all && !found.isEmpty(); }
    QString where(const QString &place) const { return place.isEmpty() ? QString() : place + QStringLiteral(": "); }
    QString would(const char *verb) const
    {
        return (done ? QStringLiteral(" was ") : QStringLiteral(" would be ")) + QLatin1String(verb);
    }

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

    void compareArrays(const QJsonArray &file, const QJsonArray &written, const QString &place,
                       const QString &key)
    {
        const bool kits = place.isEmpty() && key == kitArray;
        if (file.size() != written.size()) {
            const QString unit = kits ? QStringLiteral("kits") : QStringLiteral("entries");
            // Readers go in file order: the first element that differs is
            // where reading went astray.
            qsizetype firstLost = 0;
            while (firstLost < std::min(file.size(), written.size()) && file[firstLost] == written[firstLost])
                ++firstLost;
            const int line = lineOfArrayElement(fileText, key, int(firstLost));
            const QString what = kits ? fileName : where(place) + key;
            QString text = written.size() < file.size()
                ? what + QStringLiteral(" holds %1 %2; %3 could be read").arg(file.size()).arg(unit).arg(written.size())
                : what + QStringLiteral(" holds %1 %2; %3 would be written").arg(file.size()).arg(unit).arg(written.size());
            if (line > 0)
                text += QStringLiteral(" (line %1)").arg(line);
            found << text;
            return;
        }
        for (qsizetype i = 0; i < file.size() && !enough(); ++i) {
            const QString inner = kits ? QStringLiteral("kit %1").arg(i)
                                       : where(place) + key + QStringLiteral(" entry %1").arg(i);
            if (file[i].isObject() || file[i].isArray())
                compare(file[i], written[i], inner, key);
            else if (file[i] != written[i])
                found << inner + would("written as ") + describeJson(written[i])
                        + (done ? QStringLiteral(" but the file held ") : QStringLiteral(" but the file holds "))
                        + describeJson(file[i]);
        }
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

int lineAt(const QString &text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(QLatin1Char('\n'))) + 1;
}

} // namespace

QJsonDocument parseConfigJson(const QString &text, QString *error)
{
    QString first;
    QJsonDocument doc = parse(text, &first);
    if (!doc.isNull())
        return doc;
    static const QRegularExpression emptyCount(
        QStringLiteral("(\"zok_Spare(?:Mag|Ammo)Count\"[ \\t]*:[ \\t]*)(?=[,}\\r\\n])"));
    QString repaired = text;
    repaired.replace(emptyCount, QStringLiteral("\\1") + QStringLiteral("0"));
    if (repaired != text) {
        doc = parse(repaired, nullptr);
        if (!doc.isNull())
            return doc;
    }
    if (error)
        *error = first;
    return QJsonDocument();
}

Fidelity compareMeaning(const QString &fileName, const QString &fileText,
                        const QStringList &writtenLines, const QString &kitArray)
{
    QString error;
    const QString writtenText = writtenLines.join(QLatin1Char('\n'));
    // Right after a save the file holds exactly what would be written: one
    // parse settles it, with no comparison to make.
    if (fileText == writtenText && !parse(writtenText, nullptr).isNull())
        return {true, QString()};
    const QJsonDocument file = parseConfigJson(fileText, &error);
    if (file.isNull())
        return {false, fileName + QStringLiteral(" is not valid JSON: ") + error};
    const QJsonDocument written = parse(writtenText, &error);
    if (written.isNull())
        return {false, QStringLiteral("a save would write ") + fileName
                           + QStringLiteral(" as text that is not valid JSON: ") + error};
    Differ differ{fileName, kitArray, fileText, false, false, {}};
    differ.compareObjects(file.object(), written.object(), QString());
    return {differ.found.isEmpty(), differ.found.value(0)};
}

QStringList listDifferences(const QJsonObject &before, const QJsonObject &after,
                            const QString &fileName, const QString &kitArray)
{
    Differ differ{fileName, kitArray, QString(), true, true, {}};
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
            if (!frames.isEmpty() && frames.last().object && frames.last().expectKey) {
                qsizetype j = end;
                while (j < text.size() && text[j].isSpace())
                    ++j;
                if (j < text.size() && text[j] == QLatin1Char(':')) {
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
            i = end - 1;
        } else if (c == QLatin1Char('{')) {
            frames.append({true, {}, true});
        } else if (c == QLatin1Char('[')) {
            frames.append({false, {}, false});
        } else if (c == QLatin1Char('}') || c == QLatin1Char(']')) {
            if (!frames.isEmpty())
                frames.removeLast();
        } else if (c == QLatin1Char(',') && !frames.isEmpty() && frames.last().object) {
            frames.last().expectKey = true;
        }
    }
    return found;
}

QString describeJson(const QJsonValue &value)
{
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
    qsizetype i = text.indexOf(QLatin1Char('['), at) + 1;
    int element = 0;
    int depth = 0;
    bool atStart = true;  // the next non-blank starts an element
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isSpace())
            continue;
        if (depth == 0 && c == QLatin1Char(']'))
            return 0;
        if (atStart) {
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
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString()) {
        *refused << where + QStringLiteral(" holds ") + describeJson(value) + QStringLiteral(", not a text");
        return QString();
    }
    const QString text = value.toString();
    if (!isStorableItemName(text))
        *refused << where + QStringLiteral(" holds ") + describeJson(value)
                + QStringLiteral(" (a double quote, a backslash, a brace, a bracket or a control character)");
    return text;
}

QString layoutNumber(const QJsonValue &value, const QString &where, QStringList *refused,
                     qint64 min, qint64 max)
{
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
    if (!ok || !std::isfinite(number)) {
        *refused << where + QStringLiteral(" holds ") + describeJson(value) + QStringLiteral(", not a number");
        return QString::number(min);
    }
    const double whole = std::trunc(number);
    return QString::number(qint64(std::clamp(whole, double(min), double(max))));
}

bool layoutSwitch(const QJsonValue &value, const QString &where, QStringList *refused)
{
    if (value.isBool())
        return value.toBool();
    return layoutNumber(value, where, refused, std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max())
        != QLatin1String("0");
}

} // namespace zok
