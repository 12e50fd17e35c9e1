#include "economy/type_cut.h"

#include "economy/listing_lines.h"

#include <QXmlStreamReader>
#include <cstring>
#include <string_view>
#include <vector>

namespace zok {

namespace {

// Elements parsed between two looks at the cancel flag.
constexpr int kCancelEvery = 8192;

enum class Tag { Type, Attachments, Item, Other };

// Follows the element events of one file, the same for both readers, and
// makes of them what the line import makes of the same lines: a types file
// gives each type's name; a spawnable-types file gives, when the type's
// first inner element is its attachments, a separator, the name and the
// heading, then every item name, then a separator at its end.
class Cutter {
public:
    Cutter(TypeCut &out, bool spawnable) : m_out(out), m_spawnable(spawnable) {}

    // Whether start() of an element of that tag, here, reads its name.
    bool wantsName(Tag tag) const
    {
        return (m_depth == 1 && tag == Tag::Type) || (m_inType && m_spawnable && tag == Tag::Item);
    }

    void start(Tag tag, const QString &name)
    {
        ++m_depth;
        if (m_depth == 2) {
            if (tag != Tag::Type || name.isEmpty())
                return;
            m_inType = true;
            m_firstChild = true;
            m_rowsBefore = m_out.rows.size();
            m_out.typeNames.append(name);
            if (!m_spawnable)
                m_out.rows.append(name);
        } else if (m_inType && m_spawnable) {
            if (m_depth == 3 && m_firstChild) {
                m_firstChild = false;
                if (tag == Tag::Attachments) {
                    const QString &type = m_out.typeNames.last();
                    m_out.rows << SeparatorLine << type << attachmentHeading(type);
                }
            }
            if (tag == Tag::Item && !name.isEmpty())
                m_out.rows.append(name);
        }
    }

    void end()
    {
        if (m_depth == 2 && m_inType) {
            if (m_spawnable)
                m_out.rows.append(SeparatorLine);
            close();
        }
        --m_depth;
    }

    // A type cut off by a fault keeps what it had.
    void finish()
    {
        if (m_inType)
            close();
    }

private:
    void close()
    {
        m_out.rowCounts.append(int(m_out.rows.size() - m_rowsBefore));
        m_inType = false;
    }

    TypeCut &m_out;
    const bool m_spawnable;
    int m_depth = 0;
    bool m_inType = false;
    bool m_firstChild = false;
    qsizetype m_rowsBefore = 0;
};

Tag tagOf(QStringView name)
{
    if (name == u"type")
        return Tag::Type;
    if (name == u"item")
        return Tag::Item;
    if (name == u"attachments")
        return Tag::Attachments;
    return Tag::Other;
}

Tag tagOf(std::string_view name)
{
    if (name == "type")
        return Tag::Type;
    if (name == "item")
        return Tag::Item;
    if (name == "attachments")
        return Tag::Attachments;
    return Tag::Other;
}

// ---- The scanner ---------------------------------------------------------

// What a byte is to the scanner.
enum : unsigned char {
    Bad,     // never in a file the scanner takes: controls, DEL, NUL
    Plain,   // any other ASCII character with no meaning of its own here
    Space,   // the four XML white-space characters
    Open,    // <
    Amp,     // &
    Bracket, // ]
    High,    // the start or the inside of a multi-byte character
};

struct ByteClasses {
    unsigned char of[256];
    bool nameStart[256];
    bool name[256];
    constexpr ByteClasses() : of(), nameStart(), name()
    {
        for (int c = 0; c < 256; ++c) {
            of[c] = c >= 0x80 ? High : c >= 0x20 && c < 0x7F ? Plain : Bad;
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
            nameStart[c] = letter;
            // No ':': a prefix needs namespaces, which the XML reader keeps.
            name[c] = letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
        }
        of[int(' ')] = of[int('\t')] = of[int('\n')] = of[int('\r')] = Space;
        of[int('<')] = Open;
        of[int('&')] = Amp;
        of[int(']')] = Bracket;
    }
};
constexpr ByteClasses kClass;

using Byte = unsigned char;

// The length of the well-formed UTF-8 character at p, 0 when it is not one
// or is a character the scanner leaves to the reader (C1 controls, U+FFFE,
// U+FFFF). The NUL after the bytes stops every look past their end.
inline int utf8Length(const Byte *p)
{
    const Byte c = p[0];
    const auto cont = [](Byte b) { return (b & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) {
        if (!cont(p[1]) || (c == 0xC2 && p[1] < 0xA0))
            return 0;
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(p[1]) || !cont(p[2]))
            return 0;
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return 0;  // overlong or a surrogate
        if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)
            return 0;  // U+FFFE, U+FFFF
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(p[1]) || !cont(p[2]) || !cont(p[3]))
            return 0;
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return 0;
        return 4;
    }
    return 0;
}

inline bool startsWith(const Byte *p, const char *text)
{
    for (; *text; ++p, ++text)
        if (*p != Byte(*text))
            return false;
    return true;
}

inline bool validChar(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
        || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The reference at p ('&'): its length up to and with the ';', 0 when it is
// not one the scanner takes. *predefined is the character of &lt; &gt;
// &amp; &quot; &apos;, 0 for a character reference.
int referenceLength(const Byte *p, char *predefined)
{
    static const struct {
        const char *text;
        char c;
    } entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto &entity : entities) {
        if (startsWith(p, entity.text)) {
            *predefined = entity.c;
            return int(std::strlen(entity.text));
        }
    }
    *predefined = 0;
    if (p[1] != '#')
        return 0;
    const bool hex = p[2] == 'x';
    const Byte *q = p + (hex ? 3 : 2);
    uint value = 0;
    int digits = 0;
    for (;; ++q, ++digits) {
        int d;
        if (*q >= '0' && *q <= '9')
            d = *q - '0';
        else if (hex && *q >= 'a' && *q <= 'f')
            d = *q - 'a' + 10;
        else if (hex && *q >= 'A' && *q <= 'F')
            d = *q - 'A' + 10;
        else
            break;
        if (digits >= 7)
            return 0;
        value = value * (hex ? 16 : 10) + uint(d);
    }
    if (digits == 0 || *q != ';' || !validChar(value))
        return 0;
    return int(q + 1 - p);
}

class Scanner {
public:
    Scanner(const QByteArray &bytes, qsizetype from, bool spawnable, const CancelCheck &cancelled,
            TypeCut &out)
        : m_p(reinterpret_cast<const Byte *>(bytes.constData()) + from),
          m_end(reinterpret_cast<const Byte *>(bytes.constData()) + bytes.size()),
          m_cancelled(cancelled), m_cutter(out, spawnable), m_out(out)
    {
    }

    // False: the file holds something the scanner does not take whole.
    bool run()
    {
        if (startsWith(m_p, "\xEF\xBB\xBF"))
            m_p += 3;
        if (*m_p != '<')
            return false;  // no declaration or root first: the reader knows
        if (startsWith(m_p, "<?xml") && !declaration())
            return false;
        int sinceLook = 0;
        while (m_p < m_end) {
            if (*m_p != '<') {
                if (!text())
                    return false;
                continue;
            }
            const Byte next = m_p[1];
            bool ok;
            if (next == '/') {
                ok = endTag();
            } else if (next == '!') {
                if (startsWith(m_p, "<!--"))
                    ok = comment();
                else if (!m_open.empty() && startsWith(m_p, "<![CDATA["))
                    ok = cdata();
                else
                    ok = false;  // a DTD: entities of its own
            } else if (next == '?') {
                ok = instruction();
            } else {
                ok = startTag();
                if (++sinceLook == kCancelEvery) {
                    sinceLook = 0;
                    if (m_cancelled && m_cancelled()) {
                        m_out.cancelled = true;
                        return true;
                    }
                }
            }
            if (!ok)
                return false;
        }
        return m_rootDone;
    }

private:
    bool skipSpace()
    {
        const Byte *start = m_p;
        while (kClass.of[*m_p] == Space)
            ++m_p;
        return m_p != start;
    }

    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, in that order.
    bool declaration()
    {
        m_p += 5;
        if (!skipSpace() || !attributeIs("version", {"1.0"}))
            return false;
        bool spaced = skipSpace();
        if (startsWith(m_p, "encoding")) {
            if (!spaced || !attributeIs("encoding", {"UTF-8", "utf-8"}))
                return false;
            spaced = skipSpace();
        }
        if (startsWith(m_p, "standalone")) {
            if (!spaced || !attributeIs("standalone", {"yes", "no"}))
                return false;
            skipSpace();
        }
        if (!startsWith(m_p, "?>"))
            return false;
        m_p += 2;
        return true;
    }

    bool attributeIs(const char *key, std::initializer_list<const char *> values)
    {
        if (!startsWith(m_p, key))
            return false;
        m_p += std::strlen(key);
        skipSpace();
        if (*m_p != '=')
            return false;
        ++m_p;
        skipSpace();
        const Byte quote = *m_p;
        if (quote != '"' && quote != '\'')
            return false;
        ++m_p;
        for (const char *value : values) {
            const size_t n = std::strlen(value);
            if (startsWith(m_p, value) && m_p[n] == quote) {
                m_p += n + 1;
                return true;
            }
        }
        return false;
    }

    // Character data up to the next '<' or the end: outside the root only
    // white space.
    bool text()
    {
        if (m_open.empty()) {
            skipSpace();
            return m_p == m_end || *m_p == '<';
        }
        for (;;) {
            switch (kClass.of[*m_p]) {
            case Plain:
            case Space:
                ++m_p;
                break;
            case Open:
                return true;
            case Amp: {
                char c;
                const int n = referenceLength(m_p, &c);
                if (n == 0)
                    return false;
                m_p += n;
                break;
            }
            case Bracket:
                if (m_p[1] == ']' && m_p[2] == '>')
                    return false;
                ++m_p;
                break;
            case High: {
                const int n = utf8Length(m_p);
                if (n == 0)
                    return false;
                m_p += n;
                break;
            }
            default:
                return m_p == m_end;
            }
        }
    }

    // Characters up to the closing text, which must not hold twice its
    // first character except where it closes (the "--" of a comment).
    bool until(const char *close, bool doubleDashCloses)
    {
        for (;;) {
            const Byte c = *m_p;
            if (c == Byte(close[0]) && startsWith(m_p, close)) {
                m_p += std::strlen(close);
                return true;
            }
            if (doubleDashCloses && c == '-' && m_p[1] == '-')
                return false;  // "--" inside a comment
            switch (kClass.of[c]) {
            case Bad:
                return false;
            case High: {
                const int n = utf8Length(m_p);
                if (n == 0)
                    return false;
                m_p += n;
                break;
            }
            default:
                ++m_p;
            }
        }
    }

    bool comment()
    {
        m_p += 4;
        if (*m_p == '-')
            return false;  // "<!---" and "<!---->"
        return until("-->", true);
    }

    bool cdata()
    {
        m_p += 9;
        return until("]]>", false);
    }

    bool instruction()
    {
        m_p += 2;
        const Byte *name = m_p;
        if (!kClass.nameStart[*m_p])
            return false;
        while (kClass.name[*m_p])
            ++m_p;
        // Targets starting with "xml" are reserved; the declaration only first.
        if (m_p - name >= 3 && (name[0] | 0x20) == 'x' && (name[1] | 0x20) == 'm'
            && (name[2] | 0x20) == 'l')
            return false;
        if (startsWith(m_p, "?>")) {
            m_p += 2;
            return true;
        }
        if (!skipSpace())
            return false;
        return until("?>", false);
    }

    std::string_view name()
    {
        const Byte *start = m_p;
        if (!kClass.nameStart[*m_p])
            return {};
        while (kClass.name[*m_p])
            ++m_p;
        return {reinterpret_cast<const char *>(start), size_t(m_p - start)};
    }

    bool endTag()
    {
        m_p += 2;
        const std::string_view closed = name();
        if (closed.empty() || m_open.empty() || closed != m_open.back())
            return false;
        skipSpace();
        if (*m_p != '>')
            return false;
        ++m_p;
        m_open.pop_back();
        m_cutter.end();
        if (m_open.empty())
            m_rootDone = true;
        return true;
    }

    // An attribute value from the opening quote on: the characters up to
    // the closing one, with where references and white space stand.
    bool attributeValue(std::string_view *value, bool *plain)
    {
        const Byte quote = *m_p;
        if (quote != '"' && quote != '\'')
            return false;
        const Byte *start = ++m_p;
        *plain = true;
        for (;;) {
            const Byte c = *m_p;
            if (c == quote)
                break;
            switch (kClass.of[c]) {
            case Plain:
            case Bracket:
                ++m_p;
                break;
            case Space:
                // Literal line breaks and tabs become spaces in a value.
                if (c != ' ')
                    *plain = false;
                ++m_p;
                break;
            case Amp: {
                char ch;
                const int n = referenceLength(m_p, &ch);
                if (n == 0)
                    return false;
                *plain = false;
                m_p += n;
                break;
            }
            case High: {
                const int n = utf8Length(m_p);
                if (n == 0)
                    return false;
                m_p += n;
                break;
            }
            default:
                return false;  // '<', a control character or the end
            }
        }
        *value = {reinterpret_cast<const char *>(start), size_t(m_p - start)};
        ++m_p;
        return true;
    }

    // The name attribute's text: predefined entities replaced. Nothing when
    // it holds a character reference or a tab or line break, whose
    // normalisation the reader decides.
    static std::optional<QString> decoded(std::string_view value, bool plain)
    {
        if (plain)
            return QString::fromUtf8(value.data(), qsizetype(value.size()));
        QByteArray out;
        out.reserve(qsizetype(value.size()));
        for (size_t i = 0; i < value.size();) {
            const Byte c = Byte(value[i]);
            if (c == '\t' || c == '\n' || c == '\r')
                return std::nullopt;
            if (c == '&') {
                char ch;
                const int n = referenceLength(reinterpret_cast<const Byte *>(value.data()) + i, &ch);
                if (ch == 0)
                    return std::nullopt;
                out += ch;
                i += size_t(n);
                continue;
            }
            out += char(c);
            ++i;
        }
        return QString::fromUtf8(out);
    }

    bool startTag()
    {
        if (m_rootDone)
            return false;  // a second root
        ++m_p;
        const std::string_view element = name();
        if (element.empty())
            return false;
        constexpr int kMost = 16;
        std::string_view keys[kMost];
        int count = 0;
        std::string_view nameValue;
        bool namePlain = true;
        bool hasName = false;
        bool empty = false;
        for (;;) {
            const bool spaced = skipSpace();
            if (*m_p == '>') {
                ++m_p;
                break;
            }
            if (*m_p == '/') {
                if (m_p[1] != '>')
                    return false;
                m_p += 2;
                empty = true;
                break;
            }
            if (!spaced || count == kMost)
                return false;
            const std::string_view key = name();
            // Names starting with "xml" are the reader's (xmlns above all).
            if (key.empty() || (key.size() >= 3 && (key[0] | 0x20) == 'x' && (key[1] | 0x20) == 'm'
                                && (key[2] | 0x20) == 'l'))
                return false;
            for (int i = 0; i < count; ++i)
                if (keys[i] == key)
                    return false;  // written twice
            keys[count++] = key;
            skipSpace();
            if (*m_p != '=')
                return false;
            ++m_p;
            skipSpace();
            std::string_view value;
            bool plain;
            if (!attributeValue(&value, &plain))
                return false;
            if (key == "name") {
                nameValue = value;
                namePlain = plain;
                hasName = true;
            }
        }
        const Tag tag = tagOf(element);
        QString nameText;
        if (hasName && m_cutter.wantsName(tag)) {
            std::optional<QString> text = decoded(nameValue, namePlain);
            if (!text)
                return false;
            nameText = std::move(*text);
        }
        m_cutter.start(tag, nameText);
        if (empty) {
            m_cutter.end();
            if (m_open.empty())
                m_rootDone = true;
        } else {
            m_open.push_back(element);
        }
        return true;
    }

    const Byte *m_p;
    const Byte *const m_end;
    const CancelCheck &m_cancelled;
    Cutter m_cutter;
    TypeCut &m_out;
    std::vector<std::string_view> m_open;  // the elements open, outermost first
    bool m_rootDone = false;
};

} // namespace

qsizetype leadingBlanks(const QByteArray &bytes, int *lines)
{
    *lines = 0;
    qsizetype start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        start = 3;
    qsizetype i = start;
    int count = 0;
    while (i < bytes.size()
           && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
        if (bytes[i] == '\n')
            ++count;
        ++i;
    }
    if (i == start || !QByteArrayView(bytes).sliced(i).startsWith("<?xml"))
        return 0;
    *lines = count;
    return i;
}

TypeCut cutTypesByXmlReader(const QByteArray &raw, EconomyFileKind kind, const CancelCheck &cancelled)
{
    TypeCut out;
    int skippedLines = 0;
    const qsizetype from = leadingBlanks(raw, &skippedLines);
    QXmlStreamReader xml(from == 0 ? raw : raw.mid(from));
    Cutter cutter(out, kind == EconomyFileKind::SpawnableTypes);
    int tokens = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (++tokens == kCancelEvery) {
            tokens = 0;
            if (cancelled && cancelled()) {
                out.cancelled = true;
                return out;
            }
        }
        if (token == QXmlStreamReader::StartElement) {
            const Tag tag = tagOf(xml.name());
            cutter.start(tag, cutter.wantsName(tag)
                                  ? xml.attributes().value(QLatin1String("name")).toString()
                                  : QString());
        } else if (token == QXmlStreamReader::EndElement) {
            cutter.end();
        }
    }
    cutter.finish();
    if (xml.hasError())
        out.fault = QStringLiteral("line %1, column %2: %3")
                        .arg(xml.lineNumber() + skippedLines)
                        .arg(xml.columnNumber())
                        .arg(xml.errorString());
    return out;
}

std::optional<TypeCut> cutTypesByScanner(const QByteArray &bytes, EconomyFileKind kind,
                                         const CancelCheck &cancelled)
{
    TypeCut out;
    int skippedLines = 0;
    const qsizetype from = leadingBlanks(bytes, &skippedLines);
    Scanner scanner(bytes, from, kind == EconomyFileKind::SpawnableTypes, cancelled, out);
    if (!scanner.run())
        return std::nullopt;
    return out;
}

TypeCut cutTypes(const QByteArray &bytes, EconomyFileKind kind, const CancelCheck &cancelled)
{
    if (std::optional<TypeCut> quick = cutTypesByScanner(bytes, kind, cancelled))
        return std::move(*quick);
    return cutTypesByXmlReader(bytes, kind, cancelled);
}

} // namespace zok
