/*
 * Holds one thread pool, created on first use and shared by every caller.
 */
#include "config/background_pool.h"

#include <QThreadPool>

namespace zok {

namespace {
Q_GLOBAL_STATIC(QThreadPool, pool)
} // namespace

QThreadPool *backgroundPool()
{
    return pool();
}

} // namespace zok
