#include "app/AppRunner.h"

#include "app/AppContext.h"
#include "app/AppForms.h"
#include "app/MainWindow.h"
#include "app/ShowWindows.h"
#include "app/SignalWatcher.h"
#include "app/WindowShot.h"
#include "config/AppFolders.h"
#include "platform/QtTransportFactory.h"
#include "platform/QtWaitService.h"
#include "platform/SerialPortList.h"
#include "platform/ui/QtDialogService.h"
#include "platform/ui/QtShellService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

void printLine(FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

struct AppRunner::Services
{
    QtTransportFactory transports;
    QtWaitService wait;
    SerialPortList serialPorts;
    QtDialogService dialogs;
    QtShellService shell;
};

AppRunner::AppRunner(const CommandLine &commandLine, QObject *parent)
    : QObject(parent)
    , m_commandLine(commandLine)
    , m_services(std::make_unique<Services>())
{
    Services &s = *m_services;
    m_context = std::make_unique<AppContext>(m_commandLine,
        AppServices { s.transports, s.wait, s.serialPorts, s.dialogs, s.shell }, ApplicationFolder());
    RegisterAppForms(*m_context);
}

AppRunner::~AppRunner()
{
    // The window refers to the context; it goes first.
    m_window.reset();
}

int AppRunner::run()
{
    m_window = MakeMainWindow(*m_context);
    m_services->dialogs.setParentWidget(m_window.get());

    // SIGTERM and SIGINT close the window as the user would, so its rectangle and the
    // settings are saved. A session manager's "save session" is no request to quit: it
    // saves the settings and the program goes on; the session's end quits the
    // application, and aboutToQuit runs the shutdown.
    m_signals = std::make_unique<SignalWatcher>();
    connect(m_signals.get(), &SignalWatcher::terminationRequested, m_window.get(), &QWidget::close);
    connect(qApp, &QGuiApplication::commitDataRequest, m_window.get(), &MainWindow::saveSession);
    connect(qApp, &QCoreApplication::aboutToQuit, m_window.get(), [this] { m_window->unload(); });

    m_window->load();

    if (!m_commandLine.screenshotPath.isEmpty()) {
        m_screenshotTimer.setSingleShot(true);
        connect(&m_screenshotTimer, &QTimer::timeout, this, &AppRunner::startScreenshot);
        m_screenshotTimer.start(kScreenshotTimeoutMs);
        connect(m_window.get(), &MainWindow::fullReadCompleted, this,
            [this] { m_screenshotTimer.start(kScreenshotSettleMs); });
    }

    m_window->show();
    const int code = QApplication::exec();
    m_window->unload();
    return m_exitCode != 0 ? m_exitCode : code;
}

void AppRunner::startScreenshot()
{
    if (m_screenshotTaken)
        return;
    m_screenshotTaken = true;
    const ShowWindow *show = FindShowWindow(m_commandLine.showWindow);
    if (!show || !show->open) {
        savePicture(m_window.get());
        closeEverything();
        return;
    }
    m_shot = std::make_unique<WindowShot>(*show, *m_window, *m_context);
    m_shotTimer.setInterval(WindowShot::kTickMs);
    connect(&m_shotTimer, &QTimer::timeout, this, &AppRunner::showTick);
    m_shotTimer.start();
}

void AppRunner::showTick()
{
    const WindowShot::State state = m_shot->tick();
    if (state == WindowShot::State::Ready) {
        m_shotTimer.stop();
        savePicture(m_shot->pictured());
        closeEverything();
    } else if (state == WindowShot::State::Failed) {
        m_shotTimer.stop();
        printLine(stderr, u"quillon-kestrelix: "_s + m_shot->error());
        m_exitCode = 1;
        closeEverything();
    }
}

bool AppRunner::savePicture(QWidget *window)
{
    const QString path = m_commandLine.screenshotPath;
    const QPixmap picture = window->grab();
    if (picture.save(path, "PNG")) {
        printLine(stdout,
            u"Screenshot saved to %1"_s.arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
        return true;
    }
    printLine(stderr, u"quillon-kestrelix: cannot write the screenshot %1"_s.arg(path));
    m_exitCode = 1;
    return false;
}

void AppRunner::closeEverything()
{
    // A modal dialog runs its own event loop inside the main window's call that opened it: each
    // is closed in turn, and that call finishes before the main window closes.
    m_closeTicks = 0;
    m_closeTimer.setInterval(WindowShot::kTickMs);
    connect(&m_closeTimer, &QTimer::timeout, this, &AppRunner::closeTick, Qt::UniqueConnection);
    m_closeTimer.start();
    closeTick();
}

void AppRunner::closeTick()
{
    static constexpr int kMaxCloseTicks = 100;
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        if (++m_closeTicks > kMaxCloseTicks) {
            printLine(stderr, u"quillon-kestrelix: a window does not close; quitting"_s);
            m_exitCode = 1;
            m_closeTimer.stop();
            QCoreApplication::exit(m_exitCode);
        }
        return;
    }
    m_closeTimer.stop();
    m_window->close();
}

int AppRunner::writeLanguageTemplate()
{
    // An installed program's data folder belongs to the package: the template then goes to
    // the current folder even when the data folder happens to be writable (as for root).
    const bool installed = QDir(m_context->applicationFolder) != QDir(QCoreApplication::applicationDirPath());
    if (installed) {
        const LanguageTemplateResult result = WriteLanguageTemplate(QDir::currentPath(), m_context->forms);
        if (result.ok) {
            printLine(stdout, u"Language template written to %1"_s.arg(result.path));
            return 0;
        }
        printLine(stderr,
            u"quillon-kestrelix: cannot write the language template %1: %2"_s.arg(result.path, result.error));
        return 1;
    }
    LanguageTemplateResult result = WriteLanguageTemplate(m_context->applicationFolder, m_context->forms);
    if (!result.ok) {
        const QString first = result.path;
        result = WriteLanguageTemplate(QDir::currentPath(), m_context->forms);
        if (result.ok)
            printLine(stdout,
                u"The program's folder is not writable (%1); the language template was written "
                u"to the current folder: %2"_s.arg(first, result.path));
    } else {
        printLine(stdout, u"Language template written to %1"_s.arg(result.path));
    }
    if (!result.ok) {
        printLine(stderr,
            u"quillon-kestrelix: cannot write the language template %1: %2"_s.arg(result.path, result.error));
        return 1;
    }
    return 0;
}

} // namespace qk
