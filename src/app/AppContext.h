#pragma once

// The composition root: everything the application keeps for its whole run,
// made once at start-up and handed by reference to the windows.

#include "app/AppServices.h"
#include "crosspoint/AppCrosspointContext.h"
#include "i18n/ui/FormRegistry.h"
#include "operator/RoutingGate.h"
#include "operator/RoutingWatcher.h"
#include "operator/SwitchLog.h"
#include "session/CommandLine.h"
#include "session/DeviceSession.h"

#include <QObject>
#include <QString>

namespace qk {

class AppContext : public QObject
{
    Q_OBJECT

public:
    // applicationFolder: where the catalogue, the language files and the licences lie.
    AppContext(const CommandLine &commandLine, const AppServices &services, const QString &applicationFolder,
        QObject *parent = nullptr);

    // ---- fixed for the whole run ----
    const CommandLine commandLine;
    const int AdminMode; // 1 administrator, 0 end user
    const bool ServiceMode;
    const QString WindowTitle;
    const QString applicationFolder;
    AppServices services;

    // ---- the device side and what the windows share ----
    DeviceSession session;
    AppCrosspointContext crosspointContext;
    FormRegistry forms;
    // Every routing change, the program's own and those seen at the device.
    SwitchLog switchLog;
    RoutingWatcher routingWatcher;
    // Every switch the windows send goes through it: locks, take mode, log lines, undo.
    RoutingGate routingGate;

    // Makes the current language (the command line's when it is available) the one in use
    // and rebuilds the messages; each window then applies it itself.
    void applyLanguage();
};

} // namespace qk
