#pragma once

// Opens one window of ShowWindows() for --show and says when it is ready for its picture: it
// starts the window's way in (a queued call, because the window runs modally), clicks the
// row's buttons in the window on top as each becomes enabled, waits for the window pictured
// to be visible and lets it settle (a dialog reads the device as it opens; a row may name a
// button that shows the end of that read). Driven tick by
// tick; a tick runs no events, so nothing comes back into it.

#include "app/ShowWindows.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace qk {

class AppContext;
class MainWindow;

class WindowShot
{
public:
    static constexpr int kTickMs = 100;
    static constexpr int kSettleTicks = 20; // 2 s for the window's own read and drawing
    static constexpr int kTimeoutTicks = 300; // 30 s in all

    enum class State { Opening, Clicking, Waiting, Settling, Ready, Failed };

    WindowShot(const ShowWindow &window, MainWindow &main, AppContext &app);

    // One step; returns the state after it.
    State tick();
    State state() const { return m_state; }
    // The window to picture once Ready.
    QWidget *pictured() const { return m_pictured; }
    // Why it Failed.
    QString error() const { return m_error; }

private:
    // The visible top-level window named `form`, the main window for its own name.
    QWidget *findWindow(const QString &form) const;
    // The row's readyWhen button is enabled (or the row names none).
    bool isReadDone() const;

    const ShowWindow m_window;
    MainWindow &m_main;
    AppContext &m_app;
    State m_state = State::Opening;
    qsizetype m_click = 0;
    int m_settled = 0;
    int m_ticks = 0;
    QPointer<QWidget> m_pictured;
    QString m_error;
};

} // namespace qk
