#pragma once

// One switcher as every program sees it: the catalogue, the known devices, the settings,
// the device state, and the link with its reply parser, sender, device commands and state
// read, wired once. The application, the command-line client and the test rigs each own
// one; windows take it by reference.

#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"
#include "config/Settings.h"
#include "i18n/Language.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "link/LinkedSelectionTarget.h"
#include "link/ReplyParser.h"
#include "link/StateReadSequencer.h"

#include <QObject>
#include <QString>

namespace qk {

class SerialPortList;
class TransportFactory;
class WaitService;

// The platform facilities the device side runs on: the Qt ones in the programs, fakes in tests.
struct LinkServices
{
    TransportFactory &transports;
    WaitService &wait;
    SerialPortList &serialPorts;
};

class DeviceSession : public QObject
{
    Q_OBJECT

public:
    // applicationFolder: where the catalogue and the language files lie; settingsPath: the
    // settings file (the device files lie beside it); adminMode: 1 administrator, 0 end user.
    DeviceSession(const LinkServices &services, const QString &applicationFolder, const QString &settingsPath,
        int adminMode, QObject *parent = nullptr);
    ~DeviceSession() override;

    const QString applicationFolder;
    const QString settingsPath;
    const int AdminMode;
    LinkServices services;

    Messages messages;
    Language language;
    ModelCatalogue catalogue;
    DeviceRegistry registry;
    Settings settings;
    DeviceState state;

    Link link;
    ReplyParser parser;
    CommandSender sender;
    DeviceCommands commands;
    StateReadSequencer sequencer;
    // Selecting a device prepares the link and sizes the device state.
    LinkedSelectionTarget selectionTarget;

    // Lists the languages and loads the catalogue, the known devices and the settings, which
    // selects the device used last.
    void loadConfiguration();
    // Makes the settings' language (or `override` when that one is available) the one in use
    // and rebuilds the messages.
    void applyLanguage(const QString &override = {});
    // Writes the settings file; false when it could not be written.
    bool saveSettings();

    void selectDevice(int index);
    // Writes the selected device's file: with the device state's walls once they have been
    // read from this device since it was selected, else with the walls stored for it.
    bool saveSelectedDevice();
    bool deviceSelected() const { return registry.SelectedDevice != 0; }
    const DeviceModel &selectedModel() const { return catalogue.at(registry.SelectedModel); }
    // The factory name names the selected device's model.
    bool isSelectedModelName(const QString &factoryName) const;
    // The link parameters from a connection string; empty: the selected device's own.
    void SelectLinkParameters(const QString &connectionString);
    // The exchange log's file; empty: none.
    void setExchangeLogPath(const QString &path);

private:
    ReplyContext replyContext();
    StateReadContext readContext();
};

} // namespace qk
