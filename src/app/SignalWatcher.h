#pragma once

// Turns SIGTERM and SIGINT into a Qt signal on the user-interface thread, so the
// application can close its main window as the user would (and save its settings).
// The handler only writes the signal number into a pipe; a socket notifier reads it.

#include <QObject>

class QSocketNotifier;

namespace qk {

class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers for SIGTERM and SIGINT. Only one watcher may exist at a time.
    explicit SignalWatcher(QObject *parent = nullptr);
    // Restores the previous handlers.
    ~SignalWatcher() override;

    bool isActive() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qk
