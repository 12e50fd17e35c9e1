#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace zok {

// A reader of JSON text as strict as RFC 8259: what Qt's own parser lets
// through (a number such as "1." or ".5", an escape such as "\x41" or
// "\'", a raw control character inside a string) is refused, as a server's
// parser refuses it. A key written twice in one object is reported too,
// since parsers differ in which copy they keep.
//
// The text comes whole or a piece at a time; only what a caller marks is
// kept, so a long text read in pieces costs the piece, not the text.
class StrictJsonScanner {
public:
    // The next piece of text, or false at the end.
    using Refill = std::function<bool(QString *piece)>;

    explicit StrictJsonScanner(const QString &text);
    explicit StrictJsonScanner(Refill refill);

    // The whole text is one JSON value; on failure sets error().
    bool scanDocument();

    // Pieces for a caller walking the text: blanks skipped, the next
    // character (0 at the end), one expected character taken.
    void skipBlanks();
    char16_t peek();
    bool expect(char16_t c);
    // One string; its value in out.
    bool scanString(QString *out);
    // One value of any kind, checked throughout.
    bool scanValue();
    bool atEnd();
    // Nothing but blanks follows.
    bool expectEnd();

    // Keeps the text from here on until captured() is called.
    void mark();
    QString captured();

    // Names the place in messages about keys written twice: the path from
    // the outermost object, the kit array's elements as "kit N".
    void setKitArray(const QString &key) { m_kitArray = key; }

    const QString &error() const { return m_error; }
    // The 1-based line and column of the first problem.
    int errorLine() const { return m_errorLine; }
    int errorColumn() const { return m_errorColumn; }
    // Set when the problem is a key written twice, not broken syntax.
    bool duplicateKey() const { return m_duplicate; }

private:
    bool fill();
    char16_t take();
    bool fail(const QString &message);
    bool scanNumber();
    bool scanObject(int depth);
    bool scanArray(int depth);
    // After an object's member or an array's element: 1 when ',' brings
    // another, 0 when close ends it, -1 after failing.
    int afterItem(char16_t close, const QString &inside);
    bool scanValueAt(int depth);
    QString where() const;

    QString m_buf;
    qsizetype m_pos = 0;
    qsizetype m_mark = -1;
    qsizetype m_dropped = 0;  // characters of the text before m_buf
    Refill m_refill;
    int m_line = 1;
    qsizetype m_lineStart = 0;  // offset in the whole text
    QString m_error;
    int m_errorLine = 0;
    int m_errorColumn = 0;
    bool m_duplicate = false;
    QString m_kitArray;
    QStringList m_path;  // keys and indices of the values entered
};

} // namespace zok
