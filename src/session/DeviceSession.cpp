/*
 * Constructs every part of the session in one initialiser list, wiring each part to the parts it
 * uses. The registry gets the catalogue and messages, and the link gets the platform transports.
 * The parser, sender, commands and sequencer get the link and the state, and the selection target
 * gets the link, state and registry. Two context structs of callbacks let the parser and the state
 * read ask about the selected device and the settings at call time. Loading, language, saving and
 * selection pass straight on to the language, settings and registry functions.
 */
#include "session/DeviceSession.h"

#include "config/AppFolders.h"
#include "config/SettingsFile.h"
#include "platform/SerialPortList.h"

using namespace Qt::StringLiterals;

namespace qk {

// Members are built in their header declaration order, not the order written here. Every member
// passed on (catalogue, messages, link, state, sender, registry, settings) is declared before the
// member that takes it, so it exists when handed over.
DeviceSession::DeviceSession(const LinkServices &platform, const QString &appFolder,
    const QString &settingsFile, int adminMode, QObject *parent)
    : QObject(parent)
    , applicationFolder(appFolder)
    , settingsPath(settingsFile)
    , AdminMode(adminMode)
    , services(platform)
    , registry(catalogue, messages)
    , link(platform.transports, platform.wait, platform.serialPorts, messages)
    , parser(state, link.parameters(), replyContext())
    , sender(link, platform.wait)
    , commands(sender, state)
    , sequencer(state, link, sender, readContext())
    , selectionTarget(link, state, registry)
{
    // The registry learns the settings path here, before loadConfiguration or any save can use it.
    registry.setSettingsPath(settingsPath);
    parser.AttachTo(link);
}

DeviceSession::~DeviceSession()
{
    // This runs before any member is destroyed. Members go in reverse declaration order, so the
    // parser is destroyed before the link is.
    link.setReplySink(nullptr);
}

ReplyContext DeviceSession::replyContext()
{
    ReplyContext c;
    // Each lambda captures this, so every call reads the registry as it is then; a device selected
    // later is seen without rebuilding the context.
    c.selectedModel = [this]() -> const DeviceModel & { return selectedModel(); };
    c.storedWalls = [this]() -> const QList<VideoWall> * {
        // With no selected record this gives null, not an empty list.
        const DeviceRecord *record = registry.selectedRecord();
        return record ? &record->VideoWalls : nullptr;
    };
    return c;
}

StateReadContext DeviceSession::readContext()
{
    StateReadContext c;
    // The settings hold ints; any nonzero value counts as on.
    c.pollConnection = [this] { return settings.PollConnection != 0; };
    c.deviceSelected = [this] { return deviceSelected(); };
    c.isSelectedModelName = [this](const QString &name) { return isSelectedModelName(name); };
    c.storeInternalName = [this](const QString &name) {
        // With no selected record the reported internal name is dropped.
        if (DeviceRecord *record = registry.selectedRecord())
            record->InternalName = name;
    };
    // AdminMode is fixed at construction; any nonzero value reads as administrator.
    c.adminMode = [this] { return AdminMode != 0; };
    c.showAudioToUser = [this] { return settings.USERShowAudio != 0; };
    return c;
}

void DeviceSession::loadConfiguration()
{
    // The languages are listed first because LoadSettings takes the list of language codes.
    language.ListLanguages(applicationFolder);
    LoadSettings(settings, settingsPath, language.LanguageCodes, catalogue,
        applicationFolder + u'/' + CatalogueFileName(), registry, selectionTarget);
    services.serialPorts.setExplicitPaths(settings.ComPortPaths);
}

void DeviceSession::applyLanguage(const QString &override)
{
    language.ApplyLanguage(messages, settings.Tongue, override, applicationFolder);
}

bool DeviceSession::saveSettings()
{
    return SaveSettings(settings, registry.DeviceHistory, settingsPath);
}

void DeviceSession::selectDevice(int index)
{
    registry.SelectDevice(index, selectionTarget);
}

bool DeviceSession::saveSelectedDevice()
{
    // Until this device's walls have been read the state holds none of them (selecting clears
    // the table): its file keeps the walls, and their names, stored before.
    const DeviceRecord *record = registry.selectedRecord();
    // With no walls read yet and a selected record, the record's stored walls are copied into a
    // fresh list and saved. With no record, the state's walls are saved as they are.
    if (state.WallReadCount == 0 && record)
        return registry.SaveSelectedDevice(QList<VideoWall>(record->VideoWalls));
    return registry.SaveSelectedDevice(state.Walls);
}

bool DeviceSession::isSelectedModelName(const QString &factoryName) const
{
    // Model 0 means none selected. An empty factory name never matches.
    return registry.SelectedModel != 0 && !factoryName.isEmpty()
        && FindModel(catalogue, {}, factoryName) == registry.SelectedModel;
}

void DeviceSession::SelectLinkParameters(const QString &connectionString)
{
    selectionTarget.SelectLinkParameters(connectionString);
}

void DeviceSession::setExchangeLogPath(const QString &path)
{
    link.parameters().ExchangeLogPath = path;
}

} // namespace qk
