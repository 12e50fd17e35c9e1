#pragma once

#include <QMargins>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;
class QWindow;

namespace zok {

// A question with buttons; the answer is the index of the button chosen.
struct Question {
    QString title;
    QString text;
    QStringList buttons;    // texts, with & before a mnemonic letter
    int defaultButton = 0;  // Enter
    int escapeButton = 0;   // Escape and closing the box
};

// Differences put before a person: panes side by side, each a heading over
// its lines, then buttons as in a question (one "Close" for a plain view).
struct DifferencesPane {
    QString heading;
    QStringList lines;
};
struct Differences {
    QString title;
    QString text;  // above the panes
    QList<DifferencesPane> panes;
    QStringList buttons;
    int defaultButton = 0;
    int escapeButton = 0;
};

// Everything that needs a person or the desktop. Tests pass a recording
// fake, so no test ever waits on a modal box.
class Desktop {
public:
    virtual ~Desktop() = default;
    // The chosen file's full path, or an empty string when cancelled.
    virtual QString chooseOpenFile(QWidget *parent) = 0;
    // The chosen folder's full path, or an empty string when cancelled.
    virtual QString chooseDirectory(const QString &caption, const QString &startDir) = 0;
    virtual void showMessage(QWidget *parent, const QString &text) = 0;
    virtual void showError(QWidget *parent, const QString &text) = 0;
    virtual void showStartupError(const QString &text) = 0;
    virtual int ask(QWidget *parent, const Question &question) = 0;
    // Shows the differences until a button is chosen; its index.
    virtual int showDifferences(QWidget *parent, const Differences &differences) = 0;
    virtual void openUrl(const QUrl &url) = 0;
    // The window manager's frame around a window, title bar included. It is
    // known only once the window is up, and may change while it is.
    virtual QMargins frameMargins(const QWindow *window) const;
    // Asks screen readers to read out what the source (a status line) now
    // says, although the keyboard focus is elsewhere.
    virtual void announce(QWidget *source, const QString &text);
};

} // namespace zok
