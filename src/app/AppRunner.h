#pragma once

// Runs the application: the Qt platform services, the context, the main window
// with the crosspoint, the termination signals and the --screenshot mode (with --show,
// the picture of another window, opened after the first full read).

#include "session/CommandLine.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace qk {

class AppContext;
class MainWindow;
class SignalWatcher;
class WindowShot;

class AppRunner : public QObject
{
    Q_OBJECT

public:
    // Longest wait for the first full read before a screenshot is taken anyway.
    static constexpr int kScreenshotTimeoutMs = 10000;
    // Time for the crosspoint to draw the state just read.
    static constexpr int kScreenshotSettleMs = 600;

    explicit AppRunner(const CommandLine &commandLine, QObject *parent = nullptr);
    ~AppRunner() override;

    // Starts up, shows the main window and runs the event loop; returns the exit code.
    int run();
    // Writes the language template beside the program in a build tree, or into the current
    // folder when that is not writable or the program is installed; reports where on
    // standard output. Returns the exit code.
    int writeLanguageTemplate();

    AppContext &context() { return *m_context; }
    MainWindow *mainWindow() const { return m_window.get(); }

private:
    struct Services;

    // After the first full read (or its timeout): the picture of the main window at once, or
    // of the --show window once it is open and settled.
    void startScreenshot();
    void showTick();
    // Saves the picture of `window`; false (and the exit code 1) when it cannot be written.
    bool savePicture(QWidget *window);
    // Closes the open dialogs from the top, then the main window, one per tick.
    void closeEverything();
    void closeTick();

    CommandLine m_commandLine;
    std::unique_ptr<Services> m_services;
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<SignalWatcher> m_signals;
    QTimer m_screenshotTimer;
    bool m_screenshotTaken = false;
    std::unique_ptr<WindowShot> m_shot;
    QTimer m_shotTimer;
    QTimer m_closeTimer;
    int m_closeTicks = 0;
    int m_exitCode = 0;
};

} // namespace qk
