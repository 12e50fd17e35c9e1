#pragma once

#include <QString>
#include <functional>

class QObject;

class QLabel;
class QWidget;

namespace zok {

class Document;
class Guard;

// Before any write of the document's file. When another program changed the
// file since it was read, asks Overwrite, Reload or Cancel; when a plain
// write would not keep the file whole, asks whether to convert it. True when
// the write may go on; false after Cancel or Reload. A failed conversion
// raises, writing nothing.
bool mayWrite(Document &doc, const Guard &guard);

// Follows changes made by other programs while the editor runs: a document
// without edits is read again at once, one with edits waits for the
// question at its next write. The tab's notice says which.
void followDiskChanges(QObject *tab, Document &doc, const Guard &guard,
                       const std::function<void()> &showNotice);

// The notice a tab shows while its file is protected: left of the kit list,
// in plain words, hidden otherwise.
QLabel *makeProtectionNotice(QWidget *tab, const QString &name);
void showProtection(QLabel *notice, const Document &doc, const Document *other = nullptr);

// How a protected file is described to the user.
QString protectionText(const Document &doc);

} // namespace zok
