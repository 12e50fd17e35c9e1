#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace zok {

class Desktop;

// Runs handlers so that no exception reaches Qt's event loop: the error box
// shows what went wrong and the program goes on.
class Guard {
public:
    Guard(Desktop &desktop, QWidget *window) : m_desktop(desktop), m_window(window) {}

    Desktop &desktop() const { return m_desktop; }
    QWidget *window() const { return m_window; }

    void run(const std::function<void()> &handler) const;

    // Connects a signal to a handler that runs guarded; the connection ends
    // with the context object.
    template <class Sender, class Signal, class Handler>
    void wire(QObject *context, Sender *sender, Signal signal, Handler handler) const
    {
        QObject::connect(sender, signal, context, [this, handler] { run(handler); });
    }

private:
    Desktop &m_desktop;
    QWidget *m_window;
};

} // namespace zok
