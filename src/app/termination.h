#pragma once

#include <QObject>

class QSocketNotifier;

namespace zok {

class TForm2;

// SIGTERM, SIGHUP and SIGINT delivered by the event loop: the handler only
// writes the signal's number into a socket pair, the one thing a handler
// may safely do; the rest runs from the notifier on the other end. One at
// a time; the previous handlers come back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readSocket();

    QSocketNotifier *m_notifier = nullptr;
};

// A logout, a shutdown or Ctrl+C: the window's unsaved edits are kept for
// recovery at once, and the program ends normally (exit code 0) without the
// close question, leaving the recovery files for the next start.
void endOnTerminationSignals(TForm2 &window);

} // namespace zok
