#pragma once

#include "config/document.h"

#include <QList>
#include <QString>
#include <functional>

class QObject;

class QLabel;
class QWidget;

namespace zok {

class Document;
class Guard;

struct Differences;

// What the "Changed on disk" question shows on Show Differences: the other
// program's change and the write's, each from the version read.
Differences conflictDifferences(const Document &doc);

// The write gate's questions, asked of the person at the window.
class DesktopAsker : public WriteAsker {
public:
    explicit DesktopAsker(const Guard &guard) : m_guard(guard) {}
    OnChange changedOnDisk(const Document &doc, bool deleted) override;
    bool convertProtected(const Document &doc) override;
    void converted(const Document &doc, const QStringList &notCarried) override;

protected:
    const Guard &m_guard;
};

// The questions of Save All on close: an answer that would drop a file's
// edits (Reload, or Convert of a file with edits) is not carried out; the
// file stays unwritten with its edits, and why is kept for the window.
class KeepEditsAsker : public DesktopAsker {
public:
    using DesktopAsker::DesktopAsker;
    OnChange changedOnDisk(const Document &doc, bool deleted) override;
    bool convertProtected(const Document &doc) override;
    // Why files were left unwritten, one line each; empty when none was.
    const QStringList &keptEdits() const { return m_kept; }

private:
    QStringList m_kept;
};

// Follows changes made by other programs while the editor runs: a document
// without edits is read again at once, one with edits waits for the
// question at its next write. The tab's notice says which.
void followDiskChanges(QObject *tab, Document &doc, const Guard &guard,
                       const std::function<void()> &showNotice);

// The notice a tab shows while its file is protected: left of the kit list,
// in plain words, hidden otherwise.
QLabel *makeProtectionNotice(QWidget *tab, const QString &name);
void showProtection(QLabel *notice, const Document &doc, const Document *other = nullptr);

// The Convert button a tab's notice carries while one of its files is
// protected: it converts each protected one through the write gate, after
// which the tab takes edits again.
void addConvertButton(QWidget *tab, QLabel *notice, const Guard &guard,
                      const QList<Document *> &docs);

// How a protected file is described to the user.
QString protectionText(const Document &doc);

} // namespace zok
