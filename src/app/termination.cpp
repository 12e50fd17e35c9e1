/*
 * Routes SIGTERM, SIGHUP and SIGINT from an async handler into Qt's event loop through a
 * process-wide socket pair. The constructor opens the pair, watches its read end and installs the
 * handler, saving the previous handlers. readSocket turns each byte back into a received signal.
 * endOnTerminationSignals ties that signal to keeping recovery data and exiting.
 */
#include "app/termination.h"

#include "app/edit_recovery.h"
#include "app/tform2.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zok {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
int s_socket[2] = {-1, -1};  // [0] written by the handler, [1] read by the notifier
struct sigaction s_previous[std::size(kSignals)];

extern "C" void onTerminationSignal(int number)
{
    // The handler's write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    // Signal numbers fit in one byte; readSocket reads it back as unsigned char.
    const char byte = char(number);
    // Non-blocking: with the socket full, a signal already waits to be read.
    [[maybe_unused]] const ssize_t written = ::write(s_socket[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // An open socket means another instance holds the handlers; this one keeps a null notifier, so
    // its destructor restores nothing.
    if (s_socket[0] >= 0) {
        qWarning("termination signals are followed already");
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_socket) != 0) {
        qWarning("cannot follow termination signals: %s", strerror(errno));
        s_socket[0] = s_socket[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(s_socket[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSocket);
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &s_previous[i]);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    // Handlers go back before the sockets close, so no handler writes to a closed descriptor.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &s_previous[i], nullptr);
    delete m_notifier;
    ::close(s_socket[0]);
    ::close(s_socket[1]);
    s_socket[0] = s_socket[1] = -1;
}

void TerminationSignals::readSocket()
{
    char byte = 0;
    // Drains every waiting byte; the non-blocking read fails once the socket is empty.
    while (::read(s_socket[1], &byte, 1) == 1)
        emit received(int(static_cast<unsigned char>(byte)));
}

void endOnTerminationSignals(TForm2 &window)
{
    // Parented to the window, so the previous handlers return when the window is destroyed.
    auto *relay = new TerminationSignals(&window);
    QObject::connect(relay, &TerminationSignals::received, &window, [&window] {
        if (auto *recovery = window.findChild<EditRecovery *>())
            recovery->keepNow();
        // exit(), not quit(): quit() would ask the window to close, and the
        // close question would stand between the kill and the end.
        QCoreApplication::exit(0);
    });
}

} // namespace zok
