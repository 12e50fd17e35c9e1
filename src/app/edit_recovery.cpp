/*
 * Stores each modified document's lines in a recovery store shortly after its last change, and
 * offers them back at start-up. Every undo-stack index change restarts one single-shot timer, and
 * its timeout keeps all documents. A document turning unmodified drops its recovery. m_kept maps
 * each document to the path its recovery was stored under, so forget and a changed path can remove
 * the old entry. offerRecovered matches each stored recovery to a document, picking the smol crate
 * colour if needed, then restores the edits or sets them aside.
 */
#include "app/edit_recovery.h"

#include "app/tform2.h"
#include "config/errors.h"
#include "config/paths.h"
#include "kits/smol/smol_tab.h"
#include "widgets/desktop.h"

#include <QComboBox>
#include <QDir>
#include <QUndoStack>
#include <QtDebug>

namespace zok {

namespace {

// The text after the last backslash. A path with no backslash comes back whole, because
// lastIndexOf gives -1 and mid then starts at 0.
QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
}

} // namespace

EditRecovery::EditRecovery(TForm2 &window, Desktop &desktop)
    : QObject(&window), m_window(window), m_desktop(desktop)
{
    setObjectName(QStringLiteral("EditRecovery"));
    // Single-shot and restarted by each index change, so a burst of edits is kept once, a delay
    // after the last one.
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &EditRecovery::keepNow);
    for (Document *doc : documents())
        follow(*doc);
    // A clean close removes every recovery; a kill never emits this signal, so the files stay for
    // the next start.
    connect(&window, &TForm2::closeAccepted, this, &EditRecovery::forgetAll);
}

QList<Document *> EditRecovery::documents() const
{
    QList<Document *> docs;
    for (const FrameKitTab &tab : m_window.kitTabs())
        docs << tab.document;
    return docs;
}

void EditRecovery::follow(Document &doc)
{
    // Every edit, undo and redo moves the index: keep a moment after the last.
    connect(&doc.undoStack(), &QUndoStack::indexChanged, &m_timer, qOverload<>(&QTimer::start));
    // A Save (or an undo back to what the file holds) leaves nothing to keep.
    connect(&doc, &Document::modifiedChanged, this, [this, &doc](bool modified) {
        if (!modified)
            forget(doc);
    });
}

void EditRecovery::keep(Document &doc)
{
    if (!doc.isModified()) {
        forget(doc);
        return;
    }
    QStringList lines;
    try {
        lines = doc.linesToWrite();
    } catch (const WriteTooLargeError &) {
        return;  // no save could write them either; Save says so
    }
    // Nothing to write is not kept; any earlier recovery of the document stays in place.
    if (lines.isEmpty())
        return;
    Recovery r;
    r.path = doc.path();
    r.fingerprint = doc.fingerprint();
    // Only smol documents carry a colour; documentFor uses it to pick the crate when the edits are
    // offered back.
    if (auto *smol = qobject_cast<SmolDocument *>(&doc))
        r.colour = smol->crate().colour;
    r.lines = lines;
    try {
        m_store.keep(r);
    } catch (const Error &e) {
        // Saving still works; a box after every edit would only be in the way.
        if (!m_warned)
            qWarning("%s", e.what());
        m_warned = true;
        return;
    }
    // The entry under an old path is removed only after the new one is stored, so a failed store
    // leaves the old recovery intact.
    const QString before = m_kept.value(&doc);
    if (!before.isEmpty() && before != r.path)
        m_store.removeFor(before);
    m_kept.insert(&doc, r.path);
}

void EditRecovery::keepNow()
{
    m_timer.stop();
    for (Document *doc : documents())
        keep(*doc);
}

void EditRecovery::forget(Document &doc)
{
    const auto kept = m_kept.find(&doc);
    if (kept == m_kept.end())
        return;
    m_store.removeFor(kept.value());
    m_kept.erase(kept);
}

void EditRecovery::forgetAll()
{
    m_timer.stop();
    for (Document *doc : documents())
        forget(*doc);
}

void EditRecovery::offerRecovered()
{
    for (const Recovery &r : m_store.all())
        offer(r);
}

// The smol document is skipped in the first pass because one document serves every colour. It is
// matched instead by the recovery's colour and that colour's file path. An unknown colour gives
// indexOf -1 and null.
Document *EditRecovery::documentFor(const Recovery &r)
{
    for (Document *doc : documents())
        if (doc != &m_window.smolTab().document() && doc->path() == r.path)
            return doc;
    const int colour = int(SmolCrateColours.indexOf(r.colour));
    if (colour < 0 || r.path != paths::smolCrateFile(r.colour))
        return nullptr;
    SmolTab &tab = m_window.smolTab();
    SmolDocument &smol = tab.document();
    // Another colour's edits held already: picking this one would ask about them.
    if (smol.colourIndex() != colour && !smol.isModified())
        tab.controls().SmolWeaponCrateColor->setCurrentIndex(colour);
    return &smol;
}

void EditRecovery::offer(const Recovery &r)
{
    Document *doc = documentFor(r);
    if (!doc)
        return;  // no file of this editor: not ours to judge
    const QString name = fileNameOf(r.path);
    auto *smol = qobject_cast<SmolDocument *>(doc);
    QString obstacle;
    // Checked in this order: a smol document still on another colour, since documentFor did not
    // switch it while it held edits; edits already present; then a file whose fingerprint or disk
    // state differs from when the edits were kept.
    if (smol && smol->crate().colour != r.colour)
        obstacle = QStringLiteral("the %1 smol crate holds edits now").arg(smol->crate().colour);
    else if (doc->isModified())
        obstacle = name + QStringLiteral(" holds other edits now");
    else if (doc->fingerprint() != r.fingerprint || doc->changedOnDisk())
        obstacle = name + QStringLiteral(" has changed since");

    Question q;
    q.title = QStringLiteral("Unsaved edits");
    if (!obstacle.isEmpty()) {
        // Under a name of its own, new edits of the file cannot replace it.
        QString where = m_store.setAside(r);
        // An empty result from setAside leaves the recovery where it was stored, so that place is
        // shown.
        if (where.isEmpty())
            where = r.storedAt;
        q.text = QStringLiteral("Edits to %1 were not saved when the editor last ended, but %2, "
                                "so they cannot be restored onto it.\n\nKeep leaves them in\n%3\n"
                                "until you discard them; Discard deletes them.")
                     .arg(name, obstacle, QDir::toNativeSeparators(where));
        q.buttons = {QStringLiteral("&Keep"), QStringLiteral("&Discard")};
        // Index 1 is Discard; any other answer leaves the set-aside file in place.
        if (m_desktop.ask(&m_window, q) == 1) {
            Recovery gone = r;
            gone.storedAt = where;
            m_store.remove(gone);
        }
        return;
    }
    q.text = QStringLiteral("Edits to %1 were not saved when the editor last ended.\n\nRestore takes "
                            "them back as unsaved edits: Save writes them, Ctrl+Z drops them. "
                            "Discard deletes them.")
                 .arg(name);
    q.buttons = {QStringLiteral("&Restore"), QStringLiteral("&Discard")};
    if (m_desktop.ask(&m_window, q) == 1) {
        m_store.remove(r);
        return;
    }
    try {
        // Lines equal to what the document would write already are not taken as an edit, so no
        // undo step is added.
        if (r.lines != doc->linesToWrite())
            doc->takeAsEdit(r.lines);
    } catch (const Error &e) {
        m_desktop.showError(&m_window, QStringLiteral("The edits to %1 kept in \"%2\" cannot be "
                                                      "restored: %3")
                                           .arg(name, QDir::toNativeSeparators(r.storedAt), e.text()));
        // A recovery that cannot be applied is set aside, as with an obstacle above.
        m_store.setAside(r);
        return;
    }
    // Kept under the file's own name from now on, like any edit.
    keep(*doc);
    // When keep wrote to the same file this recovery was read from, removing it would delete the
    // new copy. It is removed only when nothing is left to keep, or when the edits now sit under
    // another name.
    if (!doc->isModified() || (m_kept.contains(doc) && r.storedAt != m_store.fileFor(r.path)))
        m_store.remove(r);
}

} // namespace zok
