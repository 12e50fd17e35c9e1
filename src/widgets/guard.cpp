/*
 * Runs a handler and shows any Error or std::exception it throws as an error on the guard's
 * window, ending with a full stop.
 */
#include "widgets/guard.h"

#include "config/errors.h"
#include "widgets/desktop.h"

namespace zok {

void Guard::run(const std::function<void()> &handler) const
{
    try {
        handler();
    } catch (const Error &e) {
        m_desktop.showError(m_window, withFullStop(e.text()));
    } catch (const std::exception &e) {
        m_desktop.showError(m_window, withFullStop(QString::fromUtf8(e.what())));
    }
}

} // namespace zok
