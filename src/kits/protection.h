#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace zok {

class Document;
class Guard;

// Before a write over a file that a plain write would not keep whole: asks
// whether to convert it. True when the write may go on (the file was not
// protected, or has just been converted); false after Cancel. A failed
// conversion raises, writing nothing.
bool mayWrite(Document &doc, const Guard &guard);

// The notice a tab shows while its file is protected: left of the kit list,
// in plain words, hidden otherwise.
QLabel *makeProtectionNotice(QWidget *tab, const QString &name);
void showProtection(QLabel *notice, const Document &doc, const Document *other = nullptr);

// How a protected file is described to the user.
QString protectionText(const Document &doc);

} // namespace zok
