#pragma once

// A running application on fakes: the context and its main window over a settings
// file and device files of the test's own, the shipped catalogue and language files,
// transports that record what is sent, and dialogs and a shell whose answers the
// test sets.

#include "app/AppContext.h"
#include "app/AppForms.h"
#include "app/MainWindow.h"
#include "config/DeviceRegistry.h"
#include "crosspoint/ui/CrosspointView.h"
#include "platform/SerialPortList.h"
#include "support/FakeDialogService.h"
#include "support/FakeShellService.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

#include <QStringList>

#include <memory>

namespace qk::test {

struct RigDevice
{
    QString name;
    QString model; // catalogue model name
    QString mac; // twelve hexadecimal digits, ":" allowed
    QStringList presetNames; // 1-based, as stored
};

class AppRig
{
public:
    AppRig() { settingsPath = home.file(QStringLiteral("qk.ini")); }

    // A device file beside the settings file.
    void addDevice(const RigDevice &device)
    {
        QByteArray text = "\xEF\xBB\xBF;device data\r\n\r\n";
        text += "Name=" + device.name.toUtf8() + "\r\nTyp=" + device.model.toUtf8()
            + "\r\nMAC=" + device.mac.toUtf8()
            + "\r\nIP=127.0.0.1\r\ncom=0\r\nversion=1.0\r\nLastCONN=tcp 127.0.0.1 4001\r\n";
        for (qsizetype i = 1; i < device.presetNames.size(); ++i)
            text += "PresetName=" + device.presetNames.at(i).toUtf8() + "\r\n";
        writeBytes(DeviceFilePath(settingsPath, device.mac), text);
    }

    // The settings file: extra lines (key=value), then the history, oldest first.
    void writeSettings(const QStringList &lines, const QStringList &historyMacs = {})
    {
        writeSettingsFile(settingsPath, lines, historyMacs);
    }
    static bool writeSettingsFile(
        const QString &path, const QStringList &lines, const QStringList &historyMacs = {})
    {
        QByteArray text = "\xEF\xBB\xBF;user data\r\n\r\n";
        for (const QString &line : lines)
            text += line.toUtf8() + "\r\n";
        for (const QString &mac : historyMacs)
            text += "LastDeviceMAC=" + mac.toUtf8() + "\r\n";
        return writeBytes(path, text);
    }

    // Builds the context and the window and runs the start-up (the window is not shown).
    MainWindow &start(QStringList arguments = {})
    {
        arguments << QStringLiteral("--settings") << settingsPath;
        commandLine = ParseCommandLine(arguments);
        context = std::make_unique<AppContext>(commandLine,
            AppServices { transports, wait, serialPorts, dialogs, shell }, shippedDataPath(QString()));
        RegisterAppForms(*context);
        window = MakeMainWindow(*context);
        crosspoint = window->crosspoint();
        window->load();
        // The tests drive the timers themselves.
        window->pollTimer().stop();
        return *window;
    }

    int indexOf(const QString &mac) const
    {
        const auto &known = context->session.registry.KnownDevices;
        for (qsizetype i = 1; i < known.size(); ++i)
            if (known.at(i).MAC == mac)
                return int(i);
        return 0;
    }

    QStringList sent() const { return transports.allWrites(); }

    TempHome home;
    QString settingsPath;
    CommandLine commandLine;
    FakeTransportFactory transports;
    FakeWaitService wait;
    SerialPortList serialPorts;
    FakeDialogService dialogs;
    FakeShellService shell;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
    CrosspointView *crosspoint = nullptr;
};

} // namespace qk::test
