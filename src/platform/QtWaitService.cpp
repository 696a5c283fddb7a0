/*
 * Implements the program's waits on the Qt event loop: one pass over pending events, a fixed sleep
 * inside a nested loop, and a condition wait bounded by a deadline.
 */
#include "platform/QtWaitService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace qk {

void QtWaitService::processEvents()
{
    QCoreApplication::processEvents();
}

void QtWaitService::sleep(int ms)
{
    // A zero or negative time still runs pending events once, so a caller looping on sleep(0)
    // keeps events flowing.
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

bool QtWaitService::waitUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    // A negative ms is clamped to 0, so the deadline is already over and the loop runs one pass of
    // events and then returns done().
    const QDeadlineTimer deadline(std::max(ms, 0), Qt::PreciseTimer);
    // Only wakes the dispatcher when the time is up; it quits nothing.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            QCoreApplication::processEvents();
            return done();
        }
        // After the single-shot timer fires it is restarted with the time left, so the blocking
        // wait below can never outlast the deadline.
        if (!wake.isActive())
            wake.start(int(left));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (done())
            return true;
    }
}

} // namespace qk
