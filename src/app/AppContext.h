#pragma once

// The composition root: everything the application keeps for its whole run,
// made once at start-up and handed by reference to the windows.

#include "app/AppCrosspointContext.h"
#include "app/AppServices.h"
#include "app/CommandLine.h"
#include "config/DeviceRegistry.h"
#include "config/LinkedSelectionTarget.h"
#include "config/ModelCatalogue.h"
#include "config/Settings.h"
#include "i18n/Language.h"
#include "i18n/Messages.h"
#include "i18n/ui/FormRegistry.h"
#include "link/CommandSender.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "link/ReplyParser.h"
#include "link/StateReadSequencer.h"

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
    ~AppContext() override;

    // ---- fixed for the whole run ----
    const CommandLine commandLine;
    const int AdminMode;       // 1 administrator, 0 end user
    const bool ServiceMode;
    const QString WindowTitle;
    const QString applicationFolder;
    const QString settingsPath;
    AppServices services;

    // ---- the application's data ----
    Messages messages;
    Language language;
    ModelCatalogue catalogue;
    DeviceRegistry registry;
    Settings settings;
    DeviceState state;
    AppCrosspointContext crosspointContext;
    FormRegistry forms;

    // ---- the device link ----
    Link link;
    ReplyParser parser;
    CommandSender sender;
    DeviceCommands commands;
    StateReadSequencer sequencer;
    // Selecting a device prepares the link and sizes the device state.
    LinkedSelectionTarget selectionTarget;

    // Lists the languages and loads the catalogue, the known devices and the
    // settings; selects the device used last.
    void loadConfiguration();
    // Makes the current language (the command line's when it is available) the
    // one in use and rebuilds the messages; each window then applies it itself.
    void applyLanguage();
    // Writes the settings file; false when it could not be written.
    bool saveSettings();

    void selectDevice(int index);
    // Writes the selected device's file (with the device state's walls).
    bool saveSelectedDevice();
    bool deviceSelected() const { return registry.SelectedDevice != 0; }
    const DeviceModel &selectedModel() const { return catalogue.at(registry.SelectedModel); }

    // The link parameters from a connection string; empty: the selected device's own.
    void SelectLinkParameters(const QString &connectionString);
};

}  // namespace qk
