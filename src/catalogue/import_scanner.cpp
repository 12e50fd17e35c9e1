#include "catalogue/import_scanner.h"

#include "config/errors.h"
#include "config/textlines.h"

#include <QStringMatcher>

namespace zok {

namespace {

// The same exact test as contains(), with each marker's search table built
// once instead of on every line: a types file is read whole by the
// classification alone.
class Marker {
public:
    explicit Marker(const QString &text) : m_text(text), m_matcher(text) {}
    bool in(const QString &line) const { return m_matcher.indexIn(line) >= 0; }
    const QString &text() const { return m_text; }

private:
    QString m_text;
    QStringMatcher m_matcher;
};

const Marker kQernikWeapons(QStringLiteral("QernikWeapons"));
const Marker kAttachmentsWord(QStringLiteral("attachments"));

const Marker kTypeName(QStringLiteral("<type name=\""));
const Marker kTypeNameEnd(QStringLiteral("\">"));
const Marker kAttachmentsChance(QStringLiteral("<attachments chance=\""));
const Marker kItemName(QStringLiteral("<item name=\""));
const Marker kItemNameEnd(QStringLiteral("\" chance=\""));
const Marker kTypeEnd(QStringLiteral("</type>"));

const Marker kWeaponName(QStringLiteral("\"name\": \""));
const Marker kQuote(QStringLiteral("\""));
const Marker kAttachmentsKey(QStringLiteral("\"attachments\":"));
const Marker kBulletsKey(QStringLiteral("\"bullets\":"));
const Marker kMagazinesKey(QStringLiteral("\"magazines\":"));
const Marker kAttachmentList(QStringLiteral("\"attachments\": ["));
const Marker kOpenBracket(QStringLiteral("["));
const Marker kObjectEnd(QStringLiteral("},"));

// Lines held while the kind is open, to be scanned again once it is known;
// a later decision reads the file again.
constexpr qsizetype kEarlyKept = 16384;
// Scanned lines let go together rather than one at a time.
constexpr qsizetype kReleaseEvery = 4096;

} // namespace

ImportKind classifyImport(const QStringList &lines)
{
    ImportKind kind = ImportKind::None;
    for (const QString &line : lines) {
        if (kQernikWeapons.in(line))
            return ImportKind::WeaponAttachments;
        if (kAttachmentsWord.in(line))
            return ImportKind::SpawnableTypes;
        kind = ImportKind::Types;
    }
    return kind;
}

void scanImport(const QStringList &lines, ImportKind kind, const LineCallback &onLine,
                const EntrySink &add)
{
    if (kind == ImportKind::None)
        return;
    ImportScanner scanner(kind, onLine, add);
    scanner.take(QStringList(lines));
    scanner.finish();
}

ImportScanner::ImportScanner(EntrySink add, std::function<void()> discard)
    : m_add(std::move(add)), m_discard(std::move(discard))
{
}

ImportScanner::ImportScanner(ImportKind kind, LineCallback onLine, EntrySink add)
    : m_add(std::move(add)), m_onLine(std::move(onLine)), m_kind(kind), m_decided(true)
{
}

bool ImportScanner::take(QStringList &&lines)
{
    if (m_again)
        return false;
    if (!m_decided)
        return classify(lines);
    if (m_held.isEmpty())
        m_held = std::move(lines);
    else
        m_held.append(std::move(lines));
    scanHeld();
    return true;
}

bool ImportScanner::classify(QStringList &lines)
{
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString &line = lines[k];
        ImportKind found = ImportKind::None;
        if (kQernikWeapons.in(line))
            found = ImportKind::WeaponAttachments;
        else if (kAttachmentsWord.in(line))
            found = ImportKind::SpawnableTypes;
        if (found == ImportKind::None) {
            m_kind = ImportKind::Types;
            if (kTypeName.in(line))
                m_add(ExtractBetween(line, kTypeName.text(), kTypeNameEnd.text()));
            continue;
        }
        m_kind = found;
        m_decided = true;
        m_discard();
        if (m_earlyDropped) {
            m_early.clear();
            m_again = true;
            return false;
        }
        m_held = std::move(m_early);
        m_held.append(std::move(lines));
        scanHeld();
        return true;
    }
    if (!m_earlyDropped) {
        if (m_early.size() + lines.size() <= kEarlyKept) {
            m_early.append(std::move(lines));
        } else {
            m_early.clear();
            m_earlyDropped = true;
        }
    }
    return true;
}

void ImportScanner::finish()
{
    if (m_again)
        return;
    if (!m_decided) {
        // No line decided: a types file, whose entries are out, or an
        // empty one.
        m_decided = true;
        m_early.clear();
        return;
    }
    m_atEnd = true;
    scanHeld();
}

const QString &ImportScanner::at(qsizetype i) const
{
    const qsizetype k = i - m_first;
    if (k < 0 || k >= m_held.size())
        throw ListIndexError(i);
    return m_held[k];
}

void ImportScanner::scanHeld()
{
    const qsizetype end = m_first + m_held.size();
    while (m_next < end && ready(m_next)) {
        step(m_next);
        ++m_next;
    }
    if (m_next == end) {
        m_held.clear();
        m_first = m_next;
    } else if (m_next - m_first >= kReleaseEvery) {
        m_held.remove(0, m_next - m_first);
        m_first = m_next;
    }
}

// Whether line i can be scanned with the lines held: all it looks at after
// itself is there, or the file has ended.
bool ImportScanner::ready(qsizetype i)
{
    if (m_atEnd || m_kind == ImportKind::Types)
        return true;
    const qsizetype end = m_first + m_held.size();
    if (i + 1 >= end)
        return false;
    if (m_kind != ImportKind::WeaponAttachments || !kAttachmentList.in(at(i)))
        return true;
    // An attachment list reads on to its end; the lines looked at before
    // without finding one hold none.
    for (qsizetype j = qMax(i + 1, m_searched); j < end; ++j) {
        const QString &line = at(j);
        if (kAttachmentList.in(line) || kObjectEnd.in(line))
            return true;
    }
    m_searched = end;
    return false;
}

void ImportScanner::addListingHead(const QString &name)
{
    m_add(SeparatorLine);
    m_add(name);
    m_add(attachmentHeading(name));
}

void ImportScanner::step(qsizetype i)
{
    if (m_onLine)
        m_onLine(i);
    const QString &line = at(i);
    switch (m_kind) {
    case ImportKind::Types:
        if (kTypeName.in(line))
            m_add(ExtractBetween(line, kTypeName.text(), kTypeNameEnd.text()));
        break;
    case ImportKind::SpawnableTypes:
        if (kTypeName.in(line) && kAttachmentsChance.in(at(i + 1)))
            addListingHead(ExtractBetween(line, kTypeName.text(), kTypeNameEnd.text()));
        if (kItemName.in(line))
            m_add(ExtractBetween(line, kItemName.text(), kItemNameEnd.text()));
        if (kTypeEnd.in(line))
            m_add(SeparatorLine);
        break;
    case ImportKind::WeaponAttachments: {
        if (kWeaponName.in(line)) {
            const QString &next = at(i + 1);
            if (kAttachmentsKey.in(next) || kBulletsKey.in(next) || kMagazinesKey.in(next))
                addListingHead(ExtractBetween(line, kWeaponName.text(), kQuote.text()));
        }
        if (kAttachmentList.in(line)) {
            // Runs on to the object's closing brace, so the bullet and
            // magazine lists are listed too; their opening lines hold '['.
            // It also ends at the next attachment list's opening line: with
            // no closing brace between them each list would collect every
            // line after it, and the entries would grow with the square of
            // the file.
            const qsizetype end = m_first + m_held.size();
            for (qsizetype j = i + 1; j < end; ++j) {
                const QString &inner = at(j);
                if (kAttachmentList.in(inner))
                    break;
                if (kQuote.in(inner) && !kOpenBracket.in(inner))
                    m_add(ExtractBetween(inner, kQuote.text(), kQuote.text()));
                if (kObjectEnd.in(inner))
                    break;
            }
        }
        if (kObjectEnd.in(line))
            m_add(SeparatorLine);
        break;
    }
    case ImportKind::None:
        break;
    }
}

} // namespace zok
