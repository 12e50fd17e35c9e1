/*
 * Gives a kit tab a view of what a write would change on disk, and a gate that can stop the write.
 * The on/off option is kept in QSettings under "reviewBeforeWrite". diffAgainst builds every view:
 * a meaning diff from the file as on disk, or "{}" when the file is absent, to the bytes the write
 * would produce. showReview is the view the user asks for, askReview is the Write/Cancel gate, and
 * reviewedBeforeWrite decides whether the gate is needed. addHistoryControls places the History
 * and Review buttons and offers the same actions on the list's context menu.
 */
#include "kits/review.h"

#include "config/document.h"
#include "config/errors.h"
#include "config/textlines.h"
#include "kits/history_dialog.h"
#include "widgets/desktop.h"
#include "widgets/guard.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

namespace zok {

namespace {

const QString ReviewKey = QStringLiteral("reviewBeforeWrite");

// As for the conflict panes: summary first only when the versions differ.
QStringList reviewLines(const MeaningDiff &diff)
{
    QStringList lines = diff.lines();
    if (diff.outcome == MeaningDiff::Differs)
        lines.prepend(diff.summary());
    return lines;
}

// When exists is false, onDisk is ignored and the comparison starts from "{}", so every kit and
// setting shows as added.
MeaningDiff diffAgainst(const Document &doc, const QByteArray &onDisk, bool exists,
                        const QByteArray &toWrite)
{
    // A file not yet written compares with an empty one: all is added.
    const FileVersion before = exists ? FileVersion{doc.fileName() + QStringLiteral(" on disk"), onDisk}
                                      : FileVersion{QStringLiteral("no file"), QByteArrayLiteral("{}")};
    return diffMeaning(before, {QStringLiteral("what the write makes of ") + doc.fileName(), toWrite});
}

} // namespace

// Off until the user turns it on, because the stored value defaults to false.
bool reviewBeforeWrite()
{
    return QSettings().value(ReviewKey, false).toBool();
}

void setReviewBeforeWrite(bool on)
{
    QSettings().setValue(ReviewKey, on);
}

// Checks for the file and reads it anew at each call, so the diff reflects the disk at that
// moment.
MeaningDiff changesOnDisk(const Document &doc, const QByteArray &toWrite)
{
    const bool exists = QFileInfo::exists(fullPath(doc.path()));
    return diffAgainst(doc, exists ? readFileBytes(doc.path()) : QByteArray(), exists, toWrite);
}

// A single pane with only Close, so the dialog's answer is not used; the lead text tells whether
// the tab holds unsaved edits.
void showReview(const Document &doc, const QByteArray &toWrite, const Guard &guard)
{
    Differences d;
    d.title = QStringLiteral("Review of ") + doc.fileName();
    d.text = doc.isModified()
        ? QStringLiteral("What Save would change in %1 on disk:").arg(doc.fileName())
        : QStringLiteral("This tab holds no edits; what Save would change in %1 on disk:").arg(doc.fileName());
    d.panes = {{QStringLiteral("%1 on disk \u2192 after Save").arg(doc.fileName()),
                reviewLines(changesOnDisk(doc, toWrite))}};
    d.buttons = {QStringLiteral("Close")};
    guard.desktop().showDifferences(guard.window(), d);
}

// Write is button 0 and the default, Cancel is button 1 and the escape; only 0 lets the write go
// ahead. The file's existence is checked here on its own, apart from the onDisk bytes the caller
// passes.
bool askReview(const Document &doc, const QByteArray &onDisk, const QByteArray &toWrite,
               const Guard &guard)
{
    const bool exists = QFileInfo::exists(fullPath(doc.path()));
    Differences d;
    d.title = QStringLiteral("Review before writing");
    d.text = QStringLiteral("Write these changes to %1? Cancel writes nothing and keeps the edits.")
                 .arg(doc.fileName());
    d.panes = {{QStringLiteral("%1 on disk \u2192 after this write").arg(doc.fileName()),
                reviewLines(diffAgainst(doc, onDisk, exists, toWrite))}};
    d.buttons = {QStringLiteral("&Write"), QStringLiteral("Cancel")};
    d.defaultButton = 0;
    d.escapeButton = 1;
    return guard.desktop().showDifferences(guard.window(), d) == 0;
}

// With the option off, nothing is read and the write proceeds. The lines are encoded as LineList
// would write them. If the file exists with exactly those bytes, there is nothing to review. A
// file that does not exist yet is asked about in every case.
bool reviewedBeforeWrite(const Document &doc, const QStringList &lines, const Guard &guard)
{
    if (!reviewBeforeWrite())
        return true;
    const bool exists = QFileInfo::exists(fullPath(doc.path()));
    const QByteArray onDisk = exists ? readFileBytes(doc.path()) : QByteArray();
    const QByteArray toWrite = LineList(lines).toBytes();
    if (exists && onDisk == toWrite)
        return true;  // nothing would change
    return askReview(doc, onDisk, toWrite, guard);
}

// History sits at `at`, 64 wide; Review starts 68 to the right and is 68 wide, leaving a 4-pixel
// gap and 136 pixels in all. toSave runs only at click time, so the review shows the edits as they
// are then.
HistoryControls addHistoryControls(QWidget *tab, const QString &prefix, QPoint at,
                                   QListWidget *list, Document &doc, const Guard &guard,
                                   const std::function<QByteArray()> &toSave,
                                   const std::function<bool()> &available)
{
    HistoryControls c;
    c.history = new QPushButton(QStringLiteral("History"), tab);
    c.history->setObjectName(prefix + QStringLiteral("History"));
    c.history->setGeometry(QRect(at, QSize(64, 22)));
    c.history->setShortcut(QKeySequence(QStringLiteral("Ctrl+H")));
    c.history->setToolTip(QStringLiteral("The versions of this file kept in the backups, what "
                                         "changed in each, and Restore (Ctrl+H)"));
    c.review = new QPushButton(QStringLiteral("Review"), tab);
    c.review->setObjectName(prefix + QStringLiteral("Review"));
    c.review->setGeometry(QRect(at + QPoint(68, 0), QSize(68, 22)));
    c.review->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    c.review->setToolTip(QStringLiteral("What Save would change in the file on disk (Ctrl+D)"));

    // With no available function given, the action always runs.
    const auto history = [&doc, &guard, available] {
        if (!available || available())
            showHistory(doc, guard);
    };
    const auto review = [&doc, &guard, toSave, available] {
        if (!available || available())
            showReview(doc, toSave(), guard);
    };
    guard.wire(tab, c.history, &QPushButton::clicked, history);
    guard.wire(tab, c.review, &QPushButton::clicked, review);

    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is built anew on each request and closes when exec returns. Its actions are wired
    // with the menu as context, so their connections end with it. The check mark is read from the
    // setting each time, and toggling it stores the new value at once.
    QObject::connect(list, &QListWidget::customContextMenuRequested, tab,
                     [list, history, review, &guard](const QPoint &pos) {
        QMenu menu(list);
        guard.wire(&menu, menu.addAction(QStringLiteral("&History\tCtrl+H")), &QAction::triggered, history);
        guard.wire(&menu, menu.addAction(QStringLiteral("&Review Edits\tCtrl+D")), &QAction::triggered, review);
        menu.addSeparator();
        QAction *always = menu.addAction(QStringLiteral("Review &Before Every Save, Add and Remove"));
        always->setCheckable(true);
        always->setChecked(reviewBeforeWrite());
        QObject::connect(always, &QAction::toggled, &menu, [](bool on) { setReviewBeforeWrite(on); });
        menu.exec(list->viewport()->mapToGlobal(pos));
    });
    return c;
}

} // namespace zok
