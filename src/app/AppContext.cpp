/*
 * Creates the objects that live for the whole run. Each one is built from those before it: the
 * session, the crosspoint context, a switch log in the settings folder, and a watcher and a gate
 * tagged with the current user name.
 */
#include "app/AppContext.h"

#include "config/AppFolders.h"
#include "platform/UserName.h"

namespace qk {

// Members are built in their declared order, so the session must come before the crosspoint
// context and the switch log, which read its settings, catalogue, registry and settingsPath.
AppContext::AppContext(
    const CommandLine &line, const AppServices &platform, const QString &appFolder, QObject *parent)
    : QObject(parent)
    , commandLine(line)
    , AdminMode(line.AdminMode)
    , ServiceMode(line.ServiceMode)
    , WindowTitle(MainWindowTitle(line))
    , applicationFolder(appFolder)
    , services(platform)
    , session(platform.linkServices(), appFolder, SettingsPath(line.SettingsFileName), line.AdminMode)
    , crosspointContext(session.settings, session.catalogue, session.registry, AdminMode)
    , switchLog(SwitchLogFolder(session.settingsPath))
    , routingWatcher(session, switchLog, CurrentUserName())
    , routingGate(session, switchLog, CurrentUserName())
{
    // The gate is linked here, once both it and the watcher exist.
    routingGate.attachWatcher(routingWatcher);
    session.setExchangeLogPath(commandLine.ExchangeLogPath);
}

void AppContext::applyLanguage()
{
    session.applyLanguage(commandLine.LanguageOverride);
}

} // namespace qk
