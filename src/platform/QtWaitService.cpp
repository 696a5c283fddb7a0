#include "platform/QtWaitService.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace qk {

void QtWaitService::processEvents()
{
    QCoreApplication::processEvents();
}

void QtWaitService::sleep(int ms)
{
    if (ms <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace qk
