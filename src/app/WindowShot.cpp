/*
 * Steps one window of the --show list through its states, one step per tick(), until the window
 * can be pictured or the attempt has failed. The open call and each button click are queued
 * instead of made directly, so any modal loop they start runs after the tick returns. m_click
 * walks the row's clicks in order. findWindow() sets m_pictured, which is then watched, and one
 * shared tick count bounds the whole run.
 */
#include "app/WindowShot.h"

#include "app/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace qk {

WindowShot::WindowShot(const ShowWindow &window, MainWindow &main, AppContext &app)
    : m_window(window)
    , m_main(main)
    , m_app(app)
{ }

QWidget *WindowShot::findWindow(const QString &form) const
{
    // The main window matches by name alone, visible or not. Every other top-level window must
    // also be visible.
    if (m_main.objectName() == form)
        return &m_main;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->objectName() == form && w->isVisible())
            return w;
    }
    return nullptr;
}

bool WindowShot::isReadDone() const
{
    if (m_window.readyWhen.isEmpty())
        return true;
    // readyWhen is the object name of a button anywhere below the pictured window. A missing
    // button counts as not done, so Settling holds until the timeout.
    const auto *button = m_pictured->findChild<QAbstractButton *>(m_window.readyWhen);
    return button && button->isEnabled();
}

WindowShot::State WindowShot::tick()
{
    if (m_state == State::Ready || m_state == State::Failed)
        return m_state;
    // The count covers all states together. Ticks 1 to 300 do work, and the 301st fails with the
    // message chosen by the state still pending.
    if (++m_ticks > kTimeoutTicks) {
        m_error = m_state == State::Clicking
            ? u"the button %1 did not become available for the window %2"_s.arg(
                m_window.clicks.at(m_click), m_window.name)
            : m_state == State::Settling
            ? u"the window %1 did not finish its read"_s.arg(m_window.name)
            : u"the window %1 (%2) did not open"_s.arg(m_window.name, m_window.form);
        m_state = State::Failed;
        return m_state;
    }

    switch (m_state) {
    case State::Opening:
        if (m_window.open) {
            // Queued: the window runs modally, and this tick must return first.
            QMetaObject::invokeMethod(
                &m_main, [this] { m_window.open(m_main, m_app); }, Qt::QueuedConnection);
        }
        m_state = m_window.clicks.isEmpty() ? State::Waiting : State::Clicking;
        break;
    case State::Clicking: {
        QWidget *top = QApplication::activeModalWidget();
        if (!top)
            break;
        // Only the window on top is searched, and at most one button is clicked per tick. An
        // absent, hidden or disabled button is retried on the next tick without advancing m_click.
        auto *button = top->findChild<QAbstractButton *>(m_window.clicks.at(m_click));
        if (!button || !button->isVisible() || !button->isEnabled())
            break;
        // Queued so that a dialog opened by this click runs its modal loop after the tick, not
        // inside it.
        QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
        if (++m_click == m_window.clicks.size())
            m_state = State::Waiting;
        break;
    }
    case State::Waiting:
        m_pictured = findWindow(m_window.form);
        if (m_pictured)
            m_state = State::Settling;
        break;
    case State::Settling:
        // m_pictured is a QPointer, so it reads as null once the window has been destroyed.
        if (!m_pictured) {
            m_error = u"the window %1 closed before its picture was taken"_s.arg(m_window.name);
            m_state = State::Failed;
        } else if (++m_settled >= kSettleTicks && isReadDone()) {
            m_state = State::Ready;
        }
        break;
    case State::Ready:
    case State::Failed:
        break;
    }
    return m_state;
}

} // namespace qk
