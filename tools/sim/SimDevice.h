#pragma once

// The simulated switcher: its state and the interpreter of the text commands
// it receives. It builds every reply itself and knows nothing of the
// application's command builders or reply parser. Replies are returned as
// texts without the "!" + CR terminator; the links add it.

#include "SimState.h"
#include "config/DeviceModel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

using namespace Qt::StringLiterals;

struct SimDeviceOptions
{
    // Empty: the second piece of the model's signature (or the model name).
    QString factoryName;
    QString serial = u"SIM0000001"_s;
    int versionMajor = 2;
    int versionMinor = 14;
    QString deviceName; // empty: the model name
};

class SimDevice
{
public:
    explicit SimDevice(const DeviceModel &model, const SimDeviceOptions &options = {});

    const DeviceModel &model() const { return m_model; }
    const SimState &state() const { return m_state; }
    SimState &state() { return m_state; }

    // Back to the state of a device fresh from the factory (the network module keeps its settings).
    void factoryReset();

    // Executes one command (text before its "!"); returns its replies, none
    // for commands the device does not answer.
    QStringList handleCommand(const QString &command);

    // Front-panel actions. Each returns the replies the device sends on its own.
    QStringList panelRoute(int input, const QList<int> &outputs);
    QStringList panelSignal(int input, int wireValue);
    QStringList panelDisplay(int output, bool connected);
    QStringList panelRecall(int scene);
    QStringList panelSave(int scene);
    QStringList panelRelay(int relay, bool closed);
    // Feeds audio output k (1..audio outputs) from input (1..inputs), or from none (0): the
    // device then answers "LRAUDIO IN0" for it.
    QStringList panelAudio(int k, int input);

    // The 256-byte EDID of the display simulated on an output.
    QByteArray displayEdid(int output) const;
    int relayCount() const;

    // Reply texts the interpreter also uses.
    QString routeMatrixReply() const;
    QString inStateReply() const;
    QString outStateReply() const;
    QString tvWallReply(int output) const;

    // "OUT" and the output number: numbers 10..78 as one character of code
    // 48 + number where `compact`, otherwise decimal; 0 gives just "OUT".
    static QString outTag(int output, bool compact);

private:
    // Command families; each lives in its own SimDevice<Family>.cpp.
    QStringList handleSys(bool set, const QStringList &words, const QString &command);
    QString sysReply(const QString &key) const;
    QStringList setSys(const QString &key, const QStringList &args, const QString &command);
    QStringList setBindPorts(const QStringList &args, const QString &command);

    QStringList handleIn(bool set, int input, bool all, const QStringList &words, const QString &command);
    QString inReply(int input, const QString &key) const;
    QStringList setInput(int input, const QString &key, const QStringList &args, const QString &command);
    QStringList uploadEdidPart(int input, const QStringList &args, const QString &command);
    QStringList routeInput(int input, const QString &outputList, const QString &command);
    QStringList setRoute(int input, const QList<int> &outputs, bool all);

    QStringList handleOut(bool set, int output, bool all, const QStringList &words, const QString &command);
    QStringList handleAllOutputs(
        bool set, const QString &keyword, const QStringList &args, const QString &command);
    QStringList handleLrAudio(
        bool set, int output, bool all, const QStringList &args, const QString &command);
    QStringList handleVka(bool set, int output, bool all, const QStringList &args, const QString &command);
    QStringList handleOutputSetting(
        bool set, int output, const QString &keyword, const QStringList &args, const QString &command);
    QStringList displayEdidReplies(int output) const;

    QStringList handleMv(
        bool set, int output, const QString &keyword, const QStringList &args, const QString &command);
    bool setMvWindow(SimMvWindow &window, const QString &kind, const QStringList &args);
    QStringList handleWall(
        bool set, int output, const QString &keyword, const QStringList &args, const QString &command);
    bool placeInWall(int output, const QList<int> &numbers);
    void removeFromWall(int output);

    QStringList handlePeriph(bool set, const QStringList &words, const QString &command);

    void resetInputs();
    void resetOutputs();
    SimScene captureScene() const;
    void restoreScene(const SimScene &scene);
    SimScene defaultScene(int n) const;
    int mvGroupOf(int output) const;
    bool optionAllowed(const OptionList &list, const QString &code) const;
    QString optionDefault(const OptionList &list, const QString &fallback) const;
    QString resolutionText(const QString &code) const;

    QString outSignalReply(int o) const;
    QString vkaReply(int o) const;
    QString mvReply(int o, const QString &keyword) const;
    QString bezelReply(int o) const;
    QString bindPortReply() const;
    QString ipReply() const;
    QString lrAudioReply(int k) const;

    DeviceModel m_model;
    SimDeviceOptions m_options;
    SimState m_state;
};

} // namespace qk
