/*
 * Checks that text is JSON by RFC 8259 with no extensions, reading either a whole string or pieces
 * pulled from a refill callback, and records the first fault with its line and column.
 * scanDocument() drives a recursive descent: scanValueAt() dispatches to scanObject(),
 * scanArray(), scanString(), scanNumber() or a literal word, each consuming characters through
 * peek() and take(), which call fill() for more text. No values are built; scanString() can
 * collect a key's text. A key repeated in one object is a fault and sets m_duplicate, and m_path
 * holds the keys and indexes down to the current value so where() can name the place.
 */
#include "config/strict_json.h"

#include <QSet>

namespace zok {

namespace {

// Deeper than any config file goes; a limit RFC 8259 allows, and it keeps a
// crafted file from exhausting the stack.
constexpr int MaxDepth = 512;

// Only the four RFC whitespace characters count; a form feed or no-break space between tokens is a
// fault.
bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool isHex(char16_t c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Control characters and DEL are shown as code points, tab as "U+0009"; any other character is
// shown quoted.
QString shown(char16_t c)
{
    if (c < 0x20 || c == 0x7F)
        return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    return QLatin1Char('\'') + QChar(c) + QLatin1Char('\'');
}

} // namespace

StrictJsonScanner::StrictJsonScanner(const QString &text) : m_buf(text) {}

StrictJsonScanner::StrictJsonScanner(Refill refill) : m_refill(std::move(refill)) {}

// Returns true while an unread character is buffered. Before refilling it drops the text before
// m_pos, or before m_mark while a capture is open, and adds the count to m_dropped so columns stay
// absolute. The loop goes on because a refill may bring an empty piece; when the refill reports
// the end it is cleared, so later calls return false without calling it again.
bool StrictJsonScanner::fill()
{
    if (m_pos < m_buf.size())
        return true;
    if (!m_refill)
        return false;
    const qsizetype keepFrom = m_mark >= 0 ? m_mark : m_pos;
    if (keepFrom > 0) {
        m_buf.remove(0, keepFrom);
        m_dropped += keepFrom;
        m_pos -= keepFrom;
        if (m_mark >= 0)
            m_mark -= keepFrom;
    }
    QString piece;
    while (m_pos >= m_buf.size()) {
        piece.clear();
        if (!m_refill(&piece)) {
            m_refill = nullptr;
            return false;
        }
        m_buf += piece;
    }
    return true;
}

char16_t StrictJsonScanner::peek()
{
    // At the end this returns 0, which a U+0000 in the text also gives, so callers ask atEnd() to
    // tell them apart.
    return fill() ? m_buf.at(m_pos).unicode() : char16_t(0);
}

bool StrictJsonScanner::atEnd()
{
    return !fill();
}

char16_t StrictJsonScanner::take()
{
    if (!fill())
        return 0;
    const char16_t c = m_buf.at(m_pos++).unicode();
    if (c == u'\n') {
        ++m_line;
        // m_lineStart is the absolute offset just after the line feed; for "ab\nc" with 'c' next
        // it is 3, and a fault there gets column 3 - 3 + 1 = 1.
        m_lineStart = m_dropped + m_pos;
    }
    return c;
}

void StrictJsonScanner::skipBlanks()
{
    while (fill() && isBlank(m_buf.at(m_pos).unicode()))
        take();
}

void StrictJsonScanner::mark()
{
    m_mark = m_pos;
}

QString StrictJsonScanner::captured()
{
    // Clearing the mark lets fill() drop the captured text on its next refill.
    const QString text = m_mark >= 0 ? m_buf.mid(m_mark, m_pos - m_mark) : QString();
    m_mark = -1;
    return text;
}

bool StrictJsonScanner::fail(const QString &message)
{
    // Only the first fault is kept; the false returns while the recursion unwinds leave it as it
    // is.
    if (m_error.isEmpty()) {
        m_error = message;
        m_errorLine = m_line;
        m_errorColumn = int(m_dropped + m_pos - m_lineStart) + 1;
    }
    return false;
}

bool StrictJsonScanner::expect(char16_t c)
{
    skipBlanks();
    if (peek() != c) {
        if (atEnd())
            return fail(QStringLiteral("the text ends where %1 belongs").arg(shown(c)));
        return fail(QStringLiteral("%1 where %2 belongs").arg(shown(peek()), shown(c)));
    }
    take();
    return true;
}

bool StrictJsonScanner::scanString(QString *out)
{
    if (peek() != u'"')
        return fail(atEnd() ? QStringLiteral("the text ends where a string belongs")
                            : QStringLiteral("%1 where a string belongs").arg(shown(peek())));
    take();
    for (;;) {
        if (atEnd())
            return fail(QStringLiteral("a string is not closed"));
        const char16_t c = peek();
        if (c == u'"') {
            take();
            return true;
        }
        if (c < 0x20)
            return fail(QStringLiteral("a control character (%1) inside a string").arg(shown(c)));
        take();
        if (c != u'\\') {
            if (out)
                out->append(QChar(c));
            continue;
        }
        // At the end peek() gives 0; the atEnd() check just after reports it as an unclosed
        // string.
        const char16_t e = peek();
        if (atEnd())
            return fail(QStringLiteral("a string is not closed"));
        char16_t value = 0;
        switch (e) {
        case u'"': value = u'"'; break;
        case u'\\': value = u'\\'; break;
        case u'/': value = u'/'; break;
        case u'b': value = u'\b'; break;
        case u'f': value = u'\f'; break;
        case u'n': value = u'\n'; break;
        case u'r': value = u'\r'; break;
        case u't': value = u'\t'; break;
        // The 'u' is taken here and the case ends with continue, skipping the take() below that
        // the one-character escapes need. Each escape adds one UTF-16 unit, so a pair of escapes
        // forms one surrogate pair in the string.
        case u'u': {
            take();
            uint code = 0;
            for (int i = 0; i < 4; ++i) {
                const char16_t h = peek();
                if (!isHex(h))
                    return fail(QStringLiteral("an escape \\u without four hexadecimal digits"));
                take();
                // OR with 0x20 lowers 'A'–'F', so "00E9" and "00e9" both give 0xE9.
                code = code * 16 + uint(QChar(h).isDigit() ? h - u'0' : (h | 0x20) - u'a' + 10);
            }
            if (out)
                out->append(QChar(char16_t(code)));
            continue;
        }
        default:
            return fail(QStringLiteral("an invalid escape \\%1 inside a string")
                            .arg(e < 0x20 ? shown(e) : QString(QChar(e))));
        }
        take();
        if (out)
            out->append(QChar(value));
    }
}

// Follows the RFC grammar: "-0.5e+3" passes, while "-", "01", "1." and "1e" each fail with their
// own message.
bool StrictJsonScanner::scanNumber()
{
    if (peek() == u'-')
        take();
    if (peek() == u'0') {
        take();
        if (isDigit(peek()))
            return fail(QStringLiteral("a number with a leading zero"));
    } else if (isDigit(peek())) {
        while (isDigit(peek()))
            take();
    } else {
        return fail(QStringLiteral("a number without digits before its point"));
    }
    if (peek() == u'.') {
        take();
        if (!isDigit(peek()))
            return fail(QStringLiteral("a number without digits after its point"));
        while (isDigit(peek()))
            take();
    }
    if (peek() == u'e' || peek() == u'E') {
        take();
        if (peek() == u'+' || peek() == u'-')
            take();
        if (!isDigit(peek()))
            return fail(QStringLiteral("a number without digits in its exponent"));
        while (isDigit(peek()))
            take();
    }
    return true;
}

QString StrictJsonScanner::where() const
{
    if (m_path.isEmpty())
        return QString();
    QStringList parts = m_path;
    // With the kit array key "kits", the path kits/3/zok_Type reads " in kit 3 > zok_Type"; at
    // least two parts are needed so that a kit index follows the key.
    if (!m_kitArray.isEmpty() && parts.size() >= 2 && parts[0] == m_kitArray) {
        parts.removeFirst();
        parts[0] = QStringLiteral("kit ") + parts[0];
    }
    return QStringLiteral(" in ") + parts.join(QStringLiteral(" > "));
}

bool StrictJsonScanner::scanObject(int depth)
{
    take();  // {
    skipBlanks();
    if (peek() == u'}') {
        take();
        return true;
    }
    QSet<QString> keys;
    for (;;) {
        skipBlanks();
        QString key;
        if (!scanString(&key))
            return false;
        if (keys.contains(key)) {
            m_duplicate = true;
            // The key is not yet on m_path, so where() names the object that holds both copies.
            return fail(QStringLiteral("the key \"%1\" is written twice%2").arg(key, where()));
        }
        keys.insert(key);
        if (!expect(u':'))
            return false;
        m_path << key;
        if (!scanValueAt(depth + 1))
            return false;
        m_path.removeLast();
        const int next = afterItem(u'}', QStringLiteral("an object"));
        if (next <= 0)
            return next == 0;
    }
}

// Returns 1 after a comma (another item follows), 0 after the closing bracket, and -1 after a
// recorded fault. A trailing comma is thus caught by the next item: "[1,]" fails with "']' where a
// value belongs".
int StrictJsonScanner::afterItem(char16_t close, const QString &inside)
{
    skipBlanks();
    const char16_t c = peek();
    if (c == u',') {
        take();
        return 1;
    }
    if (c == close) {
        take();
        return 0;
    }
    fail(atEnd() ? QStringLiteral("the text ends inside %1").arg(inside)
                 : QStringLiteral("%1 where ',' or '%2' belongs").arg(shown(c), QChar(close)));
    return -1;
}

bool StrictJsonScanner::scanArray(int depth)
{
    take();  // [
    skipBlanks();
    if (peek() == u']') {
        take();
        return true;
    }
    for (qsizetype index = 0;; ++index) {
        m_path << QString::number(index);
        if (!scanValueAt(depth + 1))
            return false;
        m_path.removeLast();
        const int next = afterItem(u']', QStringLiteral("an array"));
        if (next <= 0)
            return next == 0;
    }
}

bool StrictJsonScanner::scanValue()
{
    return scanValueAt(0);
}

bool StrictJsonScanner::scanValueAt(int depth)
{
    // The top-level value has depth 0 and each object or array adds one; a value at depth 513
    // fails before any recursion.
    if (depth > MaxDepth)
        return fail(QStringLiteral("values nested more than %1 deep").arg(MaxDepth));
    skipBlanks();
    const char16_t c = peek();
    if (atEnd())
        return fail(QStringLiteral("the text ends where a value belongs"));
    switch (c) {
    case u'{':
        return scanObject(depth);
    case u'[':
        return scanArray(depth);
    case u'"':
        return scanString(nullptr);
    case u't':
    case u'f':
    case u'n': {
        // The word is matched letter by letter, so "nul" fails; "nullx" passes here, and the 'x'
        // is caught by afterItem() or expectEnd().
        const QLatin1String word = c == u't' ? QLatin1String("true")
            : c == u'f'                      ? QLatin1String("false")
                                             : QLatin1String("null");
        for (char w : word) {
            if (peek() != char16_t(w))
                return fail(QStringLiteral("an unknown word where a value belongs"));
            take();
        }
        return true;
    }
    default:
        if (c == u'-' || isDigit(c))
            return scanNumber();
        // ".5" gets the number message rather than an unknown character.
        if (c == u'.')
            return fail(QStringLiteral("a number without digits before its point"));
        return fail(QStringLiteral("%1 where a value belongs").arg(shown(c)));
    }
}

// Trailing whitespace is allowed; any other character, as in "{} {}", is a fault.
bool StrictJsonScanner::expectEnd()
{
    skipBlanks();
    if (!atEnd())
        return fail(QStringLiteral("%1 after the end of the JSON text").arg(shown(peek())));
    return true;
}

bool StrictJsonScanner::scanDocument()
{
    return scanValue() && expectEnd();
}

} // namespace zok
