#pragma once

#include "config/meaning_diff.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QPushButton;
class QWidget;

namespace zok {

class Document;
class Guard;

// Whether every Save, Add and Remove first shows what it would change on
// disk and asks; remembered between runs.
bool reviewBeforeWrite();
void setReviewBeforeWrite(bool on);

// What writing these bytes would change in the document's file as it is on
// disk now (a file not yet there: every kit and setting added).
MeaningDiff changesOnDisk(const Document &doc, const QByteArray &toWrite);

// Shows the edits a Save would write, as their difference to the file on disk.
void showReview(const Document &doc, const QByteArray &toWrite, const Guard &guard);

// Before a write: its review with Write or Cancel. True to write.
bool askReview(const Document &doc, const QByteArray &onDisk, const QByteArray &toWrite,
               const Guard &guard);

// Before a Save, Add or Remove that would write these lines: when the
// option is on and the write changes the file, its review with Write or
// Cancel. True to write.
bool reviewedBeforeWrite(const Document &doc, const QStringList &lines, const Guard &guard);

struct HistoryControls {
    QPushButton *history = nullptr;  // "History", Ctrl+H
    QPushButton *review = nullptr;   // "Review", Ctrl+D
};

// A kit tab's way to its file's history and to the review of its edits:
// two buttons side by side from `at`, 136 wide in all (named prefix + "History" and prefix + "Review"),
// the same on the kit list's context menu with the review option, and
// their shortcuts while the tab is shown. toSave gives the bytes a Save
// would write now; available, when given, says whether there is a file to
// speak of (and tells the user why not).
HistoryControls addHistoryControls(QWidget *tab, const QString &prefix, QPoint at,
                                   QListWidget *list, Document &doc, const Guard &guard,
                                   const std::function<QByteArray()> &toSave,
                                   const std::function<bool()> &available = nullptr);

} // namespace zok
