/*
 * Turns the state of a file the editor will not rewrite in its own layout ("protected"), or one
 * another program changed, into words and controls for a tab. DesktopAsker poses the write gate's
 * questions at the window, and KeepEditsAsker refuses the answers that would drop unsaved edits
 * and records why. makeProtectionNotice creates the hidden label. addConvertButton hangs its
 * button on that label through the "convertButton" property. showProtection later reads that
 * property, so the button shows only if it was added first. followDiskChanges reacts to a
 * document's disk-change signal by rereading or by setting a notice, then calls back so the tab
 * can redraw the notice.
 */
#include "kits/protection.h"

#include "config/backup.h"
#include "config/document.h"
#include "config/errors.h"
#include "config/meaning_diff.h"
#include "config/textlines.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

namespace zok {

// The file name, then the document's own fidelity reason, closed with a period; the notice and the
// Convert question both start from this text.
QString protectionText(const Document &doc)
{
    return doc.fileName() + QStringLiteral(" is not in the layout the editor writes: ")
        + doc.fidelity().reason + QLatin1Char('.');
}

namespace {

// The diff's lines, led by its summary only when the outcome is Differs; any other outcome yields
// the lines alone.
QStringList paneLines(const MeaningDiff &diff)
{
    QStringList lines = diff.lines();
    if (diff.outcome == MeaningDiff::Differs)
        lines.prepend(diff.summary());
    return lines;
}

} // namespace

// Both panes diff from the same "as read" base, so they can be set side by side. An empty
// fingerprint stands for a file that was absent when read, and it is compared as the text "{}".
// Only reading the disk is guarded: if it throws, that error's text becomes the sole line of the
// first pane, and the dialog still opens with the second pane.
Differences conflictDifferences(const Document &doc)
{
    // Both sides from the version the editor read: what another program
    // made of it, and what this write would make of it.
    // A file that was not there when read was read as one without kits.
    const FileVersion read = doc.fingerprint().isEmpty()
        ? FileVersion{QStringLiteral("no file"), QByteArrayLiteral("{}")}
        : FileVersion{doc.fileName() + QStringLiteral(" as read"), doc.textHeld().toUtf8()};
    QStringList theirs;
    try {
        theirs = paneLines(diffMeaning(
            read, {doc.fileName() + QStringLiteral(" on disk now"), readFileBytes(doc.path(), doc.readLimit())}));
    } catch (const Error &e) {
        theirs = {e.text()};
    }
    const QStringList ours = paneLines(
        diffMeaning(read, {QStringLiteral("what Overwrite writes"), doc.bytesAsked()}));
    Differences d;
    d.title = QStringLiteral("Changed on disk: differences");
    d.text = QStringLiteral("Both from %1 as the editor read it.").arg(doc.fileName());
    d.panes = {{QStringLiteral("What the other program changed (as read \u2192 on disk now)"), theirs},
               {QStringLiteral("What this tab's edits change (as read \u2192 what Overwrite writes)"), ours}};
    d.buttons = {QStringLiteral("Close")};
    return d;
}

// Answer indices follow the button order: 0 Overwrite, 1 Reload, 2 Cancel, 3 Show Differences.
// Enter and Escape both give 2, so a hasty key writes nothing. Any index outside 0, 1 and 3 falls
// to Cancel.
WriteAsker::OnChange DesktopAsker::changedOnDisk(const Document &doc, bool deleted)
{
    Question q;
    if (deleted) {
        q.title = QStringLiteral("Deleted on disk");
        q.text = doc.fileName()
            + QStringLiteral(" was deleted by another program since the editor read it.\n\n"
                             "Overwrite writes it again with what this tab holds. Reload drops this "
                             "tab's edits and reads the folder again. Cancel writes nothing.");
    } else {
        q.title = QStringLiteral("Changed on disk");
        q.text = doc.fileName()
            + QStringLiteral(" was changed by another program since the editor read it.\n\n"
                             "Overwrite replaces that change with what this tab holds (the other "
                             "version is kept in ")
            + paths::BackupRoot
            + QStringLiteral("). Reload drops this tab's edits and reads the file again. Cancel "
                             "writes nothing.");
    }
    q.buttons = {QStringLiteral("&Overwrite"), QStringLiteral("&Reload"), QStringLiteral("Cancel")};
    // A deleted file has nothing on disk to compare, so it gets no Show Differences button, and
    // index 3 cannot come back.
    if (!deleted)
        q.buttons << QStringLiteral("Show &Differences");
    q.defaultButton = 2;
    q.escapeButton = 2;
    // Show Differences does not answer the question: after the view closes, the loop asks again
    // until one of the other buttons is chosen.
    for (;;) {
        switch (m_guard.desktop().ask(m_guard.window(), q)) {
        case 0:
            return OnChange::Overwrite;
        case 1:
            return OnChange::Reload;
        case 3:
            // Then the same question again, to be answered knowing.
            m_guard.desktop().showDifferences(m_guard.window(), conflictDifferences(doc));
            break;
        default:
            return OnChange::Cancel;
        }
    }
}

// Cancel is button 0 and is both default and escape; only index 1, Convert, returns true.
bool DesktopAsker::convertProtected(const Document &doc)
{
    Question q;
    q.title = QStringLiteral("Protected file");
    q.text = protectionText(doc)
        + QStringLiteral("\n\nWriting it as it was read would lose that. Convert rewrites ")
        + doc.fileName()
        + QStringLiteral(" in the editor's layout from what the file holds (the original is kept in ")
        + paths::BackupRoot
        + QStringLiteral(") and drops the edits not yet saved on this tab. Cancel writes nothing.");
    q.buttons = {QStringLiteral("Cancel"), QStringLiteral("&Convert")};
    q.defaultButton = 0;
    q.escapeButton = 0;
    return m_guard.desktop().ask(m_guard.window(), q) == 1;
}

// Says nothing when every part carried over; otherwise one message lists what was not, one item
// per line.
void DesktopAsker::converted(const Document &doc, const QStringList &notCarried)
{
    if (!notCarried.isEmpty())
        m_guard.desktop().showMessage(
            m_guard.window(), doc.fileName() + QStringLiteral(" was converted. Not carried over:\n")
                                  + notCarried.join(QLatin1Char('\n')));
}

// Asks the same question as the desktop asker. Reload loses nothing when the document holds no
// edits, so then it passes through; with edits it becomes Cancel, and a line for keptEdits
// explains what the user can do instead.
WriteAsker::OnChange KeepEditsAsker::changedOnDisk(const Document &doc, bool deleted)
{
    const OnChange answer = DesktopAsker::changedOnDisk(doc, deleted);
    if (answer != OnChange::Reload || !doc.isModified())
        return answer;
    m_kept << doc.fileName()
            + QStringLiteral(" was not saved: Reload would drop its edits, so they are kept. Reload "
                             "or Overwrite it from its tab's Save, or close and choose Discard.");
    return OnChange::Cancel;
}

// Cancel and unmodified documents pass the desktop answer through. A Convert of a document with
// edits is turned into false and recorded, because Convert rewrites from the file and would drop
// them.
bool KeepEditsAsker::convertProtected(const Document &doc)
{
    if (!DesktopAsker::convertProtected(doc))
        return false;
    if (!doc.isModified())
        return true;
    m_kept << doc.fileName()
            + QStringLiteral(" was not saved: Convert rewrites it from what the file holds and would "
                             "drop its edits, so they are kept. Close and choose Discard to leave "
                             "them.");
    return false;
}

// Placed at (8, 54), 224 by 148, in orange and hidden; it appears only when showProtection finds
// text for it.
QLabel *makeProtectionNotice(QWidget *tab, const QString &name)
{
    auto *notice = new QLabel(tab);
    notice->setObjectName(name);
    notice->setGeometry(8, 54, 224, 148);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = notice->palette();
    pal.setColor(QPalette::WindowText, QColor(0xFF, 0xA5, 0x00));  // orange
    notice->setPalette(pal);
    notice->hide();
    return notice;
}

namespace {
// Reads the button stored by addConvertButton; without that property the QVariant is invalid and
// the result is null, which showProtection skips.
QPushButton *convertButtonOf(const QLabel *notice)
{
    return notice->property("convertButton").value<QPushButton *>();
}
} // namespace

// Names the button after the notice with "Notice" replaced by "Convert", so "kitsNotice" gives
// "kitsConvert". Its y of 206 is 4 below the notice's bottom (54 + 148). The click handler holds
// guard by reference, so the guard must outlive the tab. It converts every document in docs that
// is still protected at click time, using a fresh DesktopAsker each time.
void addConvertButton(QWidget *tab, QLabel *notice, const Guard &guard,
                      const QList<Document *> &docs)
{
    auto *button = new QPushButton(QStringLiteral("&Convert"), tab);
    QString name = notice->objectName();
    name.replace(QStringLiteral("Notice"), QStringLiteral("Convert"));
    button->setObjectName(name);
    button->setGeometry(8, 206, 80, 22);
    button->setToolTip(QStringLiteral(
        "Rewrite the protected file in the editor's layout (the original is kept in ")
                       + paths::BackupRoot + QStringLiteral("), so this tab takes edits"));
    button->hide();
    notice->setProperty("convertButton", QVariant::fromValue(button));
    guard.wire(tab, button, &QPushButton::clicked, [&guard, docs] {
        DesktopAsker asker(guard);
        for (Document *doc : docs)
            if (doc->isProtected())
                doc->write(WriteContent::conversionOfFile(), asker);
    });
}

// Four cases, checked in order. The change is no longer seen: nothing is set here. The file is
// gone: the tab keeps its content and a notice warns. The document has edits: a notice says the
// next write will ask. Otherwise the file is read again at once. showNotice runs in each case. doc
// and guard are captured by reference and must outlive the tab.
void followDiskChanges(QObject *tab, Document &doc, const Guard &guard,
                       const std::function<void()> &showNotice)
{
    QObject::connect(&doc, &Document::changedOnDiskNoticed, tab, [&doc, &guard, showNotice] {
        if (!doc.changedOnDiskSeen()) {
            // Back as it was read: the notice has nothing left to say.
        } else if (!QFileInfo::exists(fullPath(doc.path()))) {
            // Nothing to read: what the tab holds stays, and a write asks first.
            doc.setDiskNotice(doc.fileName()
                              + QStringLiteral(" was removed by another program; the next write "
                                               "asks before writing it again."));
        } else if (doc.isModified()) {
            doc.setDiskNotice(doc.fileName()
                              + QStringLiteral(" was changed by another program; the next write "
                                               "asks before replacing that change."));
        } else {
            // The reread runs inside guard.run; the notice after it is set once run returns.
            guard.run([&doc] { doc.readAgain(); });
            doc.setDiskNotice(doc.fileName()
                              + QStringLiteral(" was changed by another program and read again."));
        }
        showNotice();
    });
}

// Collects, for doc and then other (null skipped), the protection texts, one shared line on
// editing when any is protected, and then each non-empty disk notice. The Convert button follows
// anyProtected even when there is no text. The shown text is cut at 224 * 9 = 2016 pixels, nine
// times the label's width, and the tool tip keeps the whole of it. raise keeps the label above the
// tab's other widgets.
void showProtection(QLabel *notice, const Document &doc, const Document *other)
{
    QStringList texts;
    bool anyProtected = false;
    for (const Document *d : {&doc, other}) {
        if (d && d->isProtected()) {
            texts << protectionText(*d);
            anyProtected = true;
        }
    }
    if (anyProtected)
        texts << QStringLiteral("The tab shows its kits but takes no edits until the file is "
                                "converted: Convert below, or Add, Save and Remove, which ask first.");
    for (const Document *d : {&doc, other})
        if (d && !d->diskNotice().isEmpty())
            texts << d->diskNotice();
    if (QPushButton *convert = convertButtonOf(notice))
        convert->setVisible(anyProtected);
    if (texts.isEmpty()) {
        notice->hide();
        return;
    }
    const QString text = texts.join(QStringLiteral("\n"));
    notice->setToolTip(text);
    notice->setText(notice->fontMetrics().elidedText(text, Qt::ElideRight, 224 * 9));
    notice->show();
    notice->raise();
}

} // namespace zok
