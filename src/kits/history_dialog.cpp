/*
 * Shows the kept backups of one document's file and writes a chosen one back. refresh reads every
 * backup's bytes and the current file once, newest first, and fills the list with time, size, kit
 * count and a summary of the change from each version to the one after it. HistoryListChange diffs
 * the selected backup against the held current bytes. HistoryRestoreClick reads the backup again
 * and writes it through the document. The document's reloaded signal drives refresh, and
 * showHistory finds an open dialog under the window by its zokPath property.
 */
#include "kits/history_dialog.h"

#include "config/backup.h"
#include "config/document.h"
#include "config/errors.h"
#include "config/meaning_diff.h"
#include "config/paths.h"
#include "config/textlines.h"
#include "kits/protection.h"
#include "widgets/desktop.h"
#include "widgets/diff_view.h"
#include "widgets/guard.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zok {

namespace {

enum Column { TimeColumn, SizeColumn, KitsColumn, ChangeColumn };

// Gives "unreadable" when readMeaning cannot read the bytes, "-" when kitCountOf returns a
// negative count, and otherwise the count.
QString kitsText(const FileVersion &version)
{
    const VersionMeaning meaning = readMeaning(version);
    if (!meaning.readable)
        return QStringLiteral("unreadable");
    const int kits = kitCountOf(meaning.root);
    return kits < 0 ? QStringLiteral("-") : QString::number(kits);
}

// Only exactly 1 is singular: 0 gives "0 bytes", 1 gives "1 byte" and 2048 gives "2048 bytes".
QString sizeText(qsizetype bytes)
{
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

// The stamp is a date and a seconds-precision time after a dot, then three digits that are not
// shown, then an optional Z with an optional -number, then an optional extension.
QString backupTime(const QString &backupPath)
{
    // A Z after the stamp: UTC, shown in the local time of now. Without it
    // the local time of the day it was kept, shown as it was named.
    static const QRegularExpression stamp(
        QStringLiteral("\\.(\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d)-\\d{3}(Z(?:-\\d+)?)?(?:\\.[^.]*)?$"));
    const QString shown = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QRegularExpressionMatch m = stamp.match(QFileInfo(backupPath).fileName());
    if (m.hasMatch()) {
        QDateTime at = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd_hh-mm-ss"));
        if (at.isValid() && m.capturedLength(2) > 0) {
            at.setTimeSpec(Qt::UTC);
            return at.toLocalTime().toString(shown);
        }
        if (at.isValid())
            return at.toString(shown);
    }
    // A name without a matching, parseable stamp falls back to the file's modification time,
    // looked up through fullPath because listed paths are relative to the working directory.
    return QFileInfo(fullPath(backupPath)).lastModified().toString(shown);
}

HistoryDialog::HistoryDialog(Document &doc, const Guard &guard, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_guard(guard)
{
    setObjectName(QStringLiteral("HistoryDialog"));
    setWindowTitle(QStringLiteral("History of ") + doc.fileName());
    // Closing frees the dialog, so showHistory cannot find a closed one and builds a new one
    // instead.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);

    m_now = new QLabel(this);
    m_now->setObjectName(QStringLiteral("HistoryNow"));
    m_now->setWordWrap(true);
    layout->addWidget(m_now);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("HistoryList"));
    m_list->setHeaderLabels({QStringLiteral("Kept"), QStringLiteral("Size"), QStringLiteral("Kits"),
                             QStringLiteral("Changed in the version after it")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setStretchLastSection(true);
    m_list->setAccessibleName(QStringLiteral("Kept versions, newest first"));
    layout->addWidget(m_list, 2);
    guard.wire(this, m_list, &QTreeWidget::itemSelectionChanged, [this] { HistoryListChange(); });

    m_diffHeading = new QLabel(QStringLiteral("Select a version to see what differs from it in the file now."), this);
    m_diffHeading->setObjectName(QStringLiteral("HistoryDiffHeading"));
    m_diffHeading->setWordWrap(true);
    layout->addWidget(m_diffHeading);
    m_diff = new DiffView(this);
    m_diff->setObjectName(QStringLiteral("HistoryDiff"));
    m_diffHeading->setBuddy(m_diff);
    m_diff->setAccessibleName(QStringLiteral("Differences to the file now"));
    layout->addWidget(m_diff, 3);

    auto *buttons = new QDialogButtonBox(this);
    m_restore = buttons->addButton(QStringLiteral("&Restore"), QDialogButtonBox::ActionRole);
    m_restore->setObjectName(QStringLiteral("HistoryRestore"));
    m_restore->setToolTip(QStringLiteral("Write the selected version back to the file; the file "
                                         "as it is now is kept as a backup first"));
    // Restore stays off until HistoryListChange sees a selected row.
    m_restore->setEnabled(false);
    guard.wire(this, m_restore, &QPushButton::clicked, [this] { HistoryRestoreClick(); });
    QPushButton *closeButton = buttons->addButton(QDialogButtonBox::Close);
    closeButton->setObjectName(QStringLiteral("HistoryClose"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(buttons);

    // A write or a read of the file makes another version: list it. A
    // document that now reads another file (a crate colour picked) is no
    // longer the one this history speaks of.
    const QString path = doc.path();
    connect(&doc, &Document::reloaded, this, [this, path] {
        if (m_doc.path() != path)
            close();
        else
            m_guard.run([this] { refresh(); });
    });
    resize(760, 560);
    // refresh runs last because it uses m_list, m_now, m_diff and m_restore, which must all exist
    // by then.
    refresh();
}

void HistoryDialog::refresh()
{
    // The selection is remembered by path, not by row. A new backup shifts every row down by one,
    // and the path still finds the same version after the list is rebuilt.
    const QString selected = m_list->currentItem() ? m_paths.value(m_list->indexOfTopLevelItem(m_list->currentItem())) : QString();
    m_paths = backupsOf(m_doc.path());
    // Reversed so the list rows, m_paths and m_bytes all run newest first, with the same index for
    // each.
    std::reverse(m_paths.begin(), m_paths.end());
    m_bytes.clear();
    for (const QString &path : std::as_const(m_paths)) {
        try {
            m_bytes << readFileBytes(path);
        } catch (const Error &) {
            // An unreadable backup still adds an empty entry, so m_bytes[i] keeps belonging to
            // m_paths[i].
            m_bytes << QByteArray();  // gone meanwhile: listed as unreadable
        }
    }
    m_currentExists = QFileInfo::exists(fullPath(m_doc.path()));
    m_current.clear();
    QString nowText;
    if (m_currentExists) {
        try {
            m_current = readFileBytes(m_doc.path());
            nowText = m_doc.fileName() + QStringLiteral(" now: ") + sizeText(m_current.size())
                + QStringLiteral(", kits: ") + kitsText({m_doc.fileName(), m_current});
        } catch (const Error &e) {
            // A file that exists but cannot be read is handled as absent: row 0 reports removal,
            // and HistoryListChange shows no diff.
            m_currentExists = false;
            nowText = e.text();
        }
    } else {
        nowText = m_doc.fileName() + QStringLiteral(" is not on disk now.");
    }
    if (m_paths.isEmpty())
        nowText += QStringLiteral("\nNo versions are kept yet: each write keeps the one it replaces.");
    else
        nowText += QStringLiteral("\n%1 kept versions, newest first.").arg(m_paths.size());
    m_now->setText(nowText);

    m_list->clear();
    // Each row is compared with the version one step newer. Row 0 is compared with the current
    // file, and row i with row i-1. When the file is missing, row 0 reports removal instead of a
    // diff.
    for (qsizetype i = 0; i < m_paths.size(); ++i) {
        const FileVersion version{QFileInfo(m_paths[i]).fileName(), m_bytes[i]};
        const FileVersion after = i == 0
            ? FileVersion{m_doc.fileName() + QStringLiteral(" now"), m_current}
            : FileVersion{QFileInfo(m_paths[i - 1]).fileName(), m_bytes[i - 1]};
        QString change;
        if (i == 0 && !m_currentExists)
            change = QStringLiteral("the file was removed");
        else
            change = diffMeaning(version, after).summary();
        auto *item = new QTreeWidgetItem(
            {backupTime(m_paths[i]), sizeText(m_bytes[i].size()), kitsText(version), change});
        item->setToolTip(ChangeColumn, change);
        item->setToolTip(TimeColumn, QDir::toNativeSeparators(m_paths[i]));
        m_list->addTopLevelItem(item);
    }
    // The change column is left out because it stretches as the last section; the other three
    // columns fit their contents.
    for (int c = 0; c < ChangeColumn; ++c)
        m_list->resizeColumnToContents(c);
    // When the remembered path is still listed, its row is made current again. Otherwise no row is
    // selected after clear(), so the diff and Restore are reset.
    const qsizetype again = m_paths.indexOf(selected);
    if (again >= 0) {
        m_list->setCurrentItem(m_list->topLevelItem(int(again)));
    } else {
        m_diff->clear();
        m_restore->setEnabled(false);
    }
}

void HistoryDialog::HistoryListChange()
{
    QTreeWidgetItem *item = m_list->currentItem();
    // A current item that is not selected counts as no row, so Restore is only enabled while a row
    // is actually selected.
    const int row = item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
    m_restore->setEnabled(row >= 0);
    if (row < 0) {
        m_diff->clear();
        return;
    }
    m_diffHeading->setText(QStringLiteral("From the version kept at %1 to %2 now:")
                               .arg(backupTime(m_paths[row]), m_doc.fileName()));
    // With no current bytes there is nothing to diff against, so only the notice is shown.
    if (!m_currentExists) {
        m_diff->setLines({m_doc.fileName() + QStringLiteral(" is not on disk now.")});
        return;
    }
    const MeaningDiff diff = diffMeaning({QFileInfo(m_paths[row]).fileName(), m_bytes[row]},
                                         {m_doc.fileName() + QStringLiteral(" now"), m_current});
    QStringList lines = diff.lines();
    // The summary heads the lines only when the outcome is Differs.
    if (diff.outcome == MeaningDiff::Differs)
        lines.prepend(diff.summary());
    m_diff->setLines(lines);
}

void HistoryDialog::HistoryRestoreClick()
{
    QTreeWidgetItem *item = m_list->currentItem();
    const int row = item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
    if (row < 0)
        return;
    const QString path = m_paths[row];
    const QString when = backupTime(path);
    // The version as it is kept now, not as it was listed.
    const QByteArray bytes = readFileBytes(path, m_doc.readLimit());
    // Unsaved edits would be lost by the write, so the user must pick button 0. Cancel is both the
    // default and the Escape button, so Enter or Escape writes nothing.
    if (m_doc.isModified()) {
        Question q;
        q.title = QStringLiteral("Restore");
        q.text = m_doc.fileName()
            + QStringLiteral(" holds edits not saved on its tab. Restoring the version kept at %1 "
                             "drops them.\n\nDiscard Edits and Restore writes that version back (the "
                             "file as it is now is kept in %2 first). Cancel keeps the edits and "
                             "writes nothing.")
                  .arg(when, paths::BackupRoot);
        q.buttons = {QStringLiteral("&Discard Edits and Restore"), QStringLiteral("Cancel")};
        q.defaultButton = 1;
        q.escapeButton = 1;
        if (m_guard.desktop().ask(m_guard.window(), q) != 0)
            return;
    }
    DesktopAsker asker(m_guard);
    // exactBytes writes the backup's bytes as they are. The file that is replaced is kept first,
    // so it becomes the newest listed version.
    const WriteResult result = m_doc.write(WriteContent::exactBytes(bytes), asker);
    // Only Written and Unchanged add a line to the heading; any other result leaves the heading as
    // it was.
    if (result == WriteResult::Written)
        m_now->setText(m_now->text()
                       + QStringLiteral("\nRestored the version kept at %1; the one it replaced is "
                                        "the newest kept version.")
                             .arg(when));
    else if (result == WriteResult::Unchanged)
        m_now->setText(m_now->text()
                       + QStringLiteral("\nThe file already holds the version kept at %1.").arg(when));
}

HistoryDialog *showHistory(Document &doc, const Guard &guard)
{
    QWidget *window = guard.window();
    // Only direct children of the window are searched, and they are matched by the zokPath set
    // below. A dialog for the same path is refreshed and brought to the front instead of being
    // opened twice.
    for (HistoryDialog *open : window->findChildren<HistoryDialog *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (open->property("zokPath").toString() == doc.path()) {
            open->refresh();
            open->raise();
            open->activateWindow();
            return open;
        }
    }
    auto *dialog = new HistoryDialog(doc, guard, window);
    dialog->setProperty("zokPath", doc.path());
    dialog->show();
    return dialog;
}

} // namespace zok
