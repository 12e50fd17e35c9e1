#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>

namespace zok {

// Whether a plain write of what was read keeps everything the file means:
// both are read by a strict JSON parser and compared, so formatting is not
// a difference but a lost key, value or entry is.
struct Fidelity {
    bool kept = true;
    QString reason;  // the first difference, in plain words
};

// The file's JSON, after the one repair the editor itself makes (an empty
// spare count reads as 0). On failure, fills the error with the parser's
// message, line and column, and returns a null document.
QJsonDocument parseConfigJson(const QString &text, QString *error);

// The lines a write would produce, a piece at a time (the head, each kit,
// the tail): fills lines with piece index and returns false past the last.
// Asked again from 0 for a second pass, so a check never holds the whole
// write.
using WrittenPieces = std::function<bool(qsizetype index, QStringList *lines)>;

// The lines of a write, whole, laid out a piece at a time. One that passes
// readLimit bytes in any encoding is laid out no further: WriteTooLargeError
// names what it would take at least. So a file of a kit on every line costs
// no more than the limit when it is written, whatever each kit becomes.
QStringList layOutWrite(const WrittenPieces &pieces, qint64 readLimit, qsizetype lineHint = 0);

// Compares the file's text with the lines a write would produce. kitArray
// names the key whose array holds the kits, for plainer words. The file is
// read as strictly as RFC 8259 allows, and a key written twice protects it.
Fidelity compareMeaning(const QString &fileName, const QString &fileText,
                        const WrittenPieces &written, const QString &kitArray);
Fidelity compareMeaning(const QString &fileName, const QString &fileText,
                        const QStringList &writtenLines, const QString &kitArray);

// Every difference between a file's JSON before and after a conversion,
// spoken of as done.
QStringList listDifferences(const QJsonObject &before, const QJsonObject &after,
                            const QString &fileName, const QString &kitArray);

// Every key a JSON object in the text holds more than once: the parser keeps
// the last, so each earlier one is named as dropped, with its line.
QStringList duplicateKeys(const QString &text);

// A value as the user reads it in a message: strings quoted, the rest as
// compact JSON, long ones cut.
QString describeJson(const QJsonValue &value);

// The 1-based line of the element at index in the array under key, or 0.
int lineOfArrayElement(const QString &text, const QString &key, int index);

} // namespace zok

namespace zok {

// Values taken from a file's JSON for a conversion. What the editor's layout
// cannot hold is named in refused, with `where` saying whose value it is.

// A text: a JSON string the config files can hold, or null for empty.
QString layoutText(const QJsonValue &value, const QString &where, QStringList *refused);
// A whole number: a number (its fraction dropped) or a text holding one,
// clamped into [min, max].
QString layoutNumber(const QJsonValue &value, const QString &where, QStringList *refused,
                     qint64 min, qint64 max);
// A switch: 0 or false is off, any other number or true is on.
bool layoutSwitch(const QJsonValue &value, const QString &where, QStringList *refused);

} // namespace zok
