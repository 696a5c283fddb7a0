#pragma once

#include "ReplyTap.h"
#include "StateReport.h"

#include "config/DeviceRegistry.h"
#include "config/LinkedSelectionTarget.h"
#include "config/ModelCatalogue.h"
#include "config/Settings.h"
#include "i18n/Language.h"
#include "i18n/Messages.h"
#include "link/CommandSender.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "link/ReplyParser.h"
#include "link/StateReadSequencer.h"
#include "platform/QtTransportFactory.h"
#include "platform/QtWaitService.h"
#include "platform/SerialPortList.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace qk {

struct CliOptions;

// The client's composition: the catalogue, settings and known devices of the application, the
// device state, the link with its reply parser, and the main poll on its own 50 ms timer.
class CliSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMs = 50;

    explicit CliSession(QObject *parent = nullptr);

    // Loads the languages, the catalogue, the known devices and the settings as the application
    // does at start-up (which selects the device used last) and applies the language of the
    // settings to the messages. Nothing is ever written back.
    void load(const QString &settingsFile, const QString &logPath);
    // Selects the device the options name, or keeps the one used last; false with a message
    // when there is none.
    bool selectDevice(const CliOptions &options, QString &error);
    // Asks the device for its factory name until it answers or the time is up.
    // Returns kExitOk, kExitNoLink or kExitWrongModel (with a message).
    int connectDevice(int timeoutMs, QString &error);
    // Runs the main poll until one full read completes. Returns kExitOk, kExitNoLink or
    // kExitWrongModel (with a message).
    int readState(int timeoutMs, QString &error);

    void startPolling();
    void stopPolling();
    // The factory name names the selected device's model.
    bool isSelectedModelName(const QString &factoryName) const;
    // The device answers, but as another model.
    bool wrongModel() const;
    // Why there is no link: the link indicator's text and the exchange line's error, if any.
    QString linkProblem();
    QString wrongModelText() const;
    StateReport::Identity identity() const;
    // A catalogue text in the language of the settings.
    QString localText(const QString &text) const;

    Language language;
    Messages messages;
    ModelCatalogue catalogue;
    Settings settings;
    DeviceRegistry registry { catalogue, messages };
    DeviceState state;
    QtTransportFactory transports;
    QtWaitService wait;
    SerialPortList serialPorts;
    Link link { transports, wait, serialPorts, messages };
    CommandSender sender { link, wait };
    ReplyParser parser;
    ReplyTap tap { parser };
    LinkedSelectionTarget target { link, state, registry };
    StateReadSequencer sequencer;
    QTimer pollTimer;

signals:
    // After every tick of the main poll.
    void ticked();

private:
    ReplyContext replyContext();
    StateReadContext readContext();
};

} // namespace qk
