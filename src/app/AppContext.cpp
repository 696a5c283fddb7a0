#include "app/AppContext.h"

#include "config/AppFolders.h"
#include "config/SettingsFile.h"
#include "platform/SerialPortList.h"

using namespace Qt::StringLiterals;

namespace qk {


AppContext::AppContext(const CommandLine &line, const AppServices &platform, const QString &appFolder,
                       QObject *parent)
    : QObject(parent),
      commandLine(line),
      AdminMode(line.AdminMode),
      ServiceMode(line.ServiceMode),
      WindowTitle(MainWindowTitle(line)),
      applicationFolder(appFolder),
      settingsPath(SettingsPath(line.SettingsFileName)),
      services(platform),
      registry(catalogue, messages),
      crosspointContext(settings, catalogue, registry, AdminMode),
      link(platform.transports, platform.wait, platform.serialPorts, messages),
      parser(state, link.parameters(), ReplyContext{[this]() -> const DeviceModel & { return selectedModel(); },
                                 [this]() -> const QList<VideoWall> * {
                                     const DeviceRecord *record = registry.selectedRecord();
                                     return record ? &record->VideoWalls : nullptr;
                                 }}),
      sender(link, platform.wait),
      commands(sender, state),
      sequencer(state, link, sender,
                StateReadContext{
                    [this] { return settings.PollConnection != 0; },
                    [this] { return deviceSelected(); },
                    [this](const QString &factoryName) {
                        const int model = FindModel(catalogue, {}, factoryName);
                        return model != 0 && model == registry.SelectedModel;
                    },
                    [this](const QString &internalName) {
                        if (DeviceRecord *record = registry.selectedRecord())
                            record->InternalName = internalName;
                    },
                    [this] { return AdminMode != 0; },
                    [this] { return settings.USERShowAudio != 0; },
                }),
      selectionTarget(link, state, registry)
{
    registry.setSettingsPath(settingsPath);
    link.parameters().ExchangeLogPath = commandLine.ExchangeLogPath;
    parser.AttachTo(link);
}

AppContext::~AppContext()
{
    link.setReplySink(nullptr);
}

void AppContext::loadConfiguration()
{
    language.ListLanguages(applicationFolder);
    LoadSettings(settings, settingsPath, language.LanguageCodes, catalogue,
                 applicationFolder + u'/' + CatalogueFileName(), registry, selectionTarget);
    services.serialPorts.setExplicitPaths(settings.ComPortPaths);
}

void AppContext::applyLanguage()
{
    language.ApplyLanguage(messages, settings.Tongue, commandLine.LanguageOverride, applicationFolder);
}

bool AppContext::saveSettings()
{
    return SaveSettings(settings, registry.DeviceHistory, settingsPath);
}

void AppContext::selectDevice(int index)
{
    registry.SelectDevice(index, selectionTarget);
}

bool AppContext::saveSelectedDevice()
{
    return registry.SaveSelectedDevice(state.Walls);
}

void AppContext::SelectLinkParameters(const QString &connectionString)
{
    selectionTarget.SelectLinkParameters(connectionString);
}

}  // namespace qk
