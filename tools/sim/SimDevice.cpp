/*
 * Keeps the simulated switcher's state, built from a DeviceModel and options, and answers its text
 * commands. factoryReset() rebuilds the state from the model while keeping the network record;
 * per-input, per-output and per-scene lists are indexed from 1, with slot 0 unused.
 * handleCommand() collapses whitespace, requires GET or SET and a target, then passes the words to
 * the SYS, PERIPH, IN or OUT handler. The panel methods apply front-panel actions after range
 * checks and return the lines to broadcast, or nothing when the action is rejected.
 */
#include "SimDevice.h"

#include "SimEdid.h"
#include "SimText.h"

#include <QRegularExpression>

namespace qk {

using namespace Qt::StringLiterals;
using namespace simtext;

SimDevice::SimDevice(const DeviceModel &model, const SimDeviceOptions &options)
    : m_model(model)
    , m_options(options)
{
    // The constructor ends with a reset, so the state is complete before any command is handled.
    factoryReset();
}

QString SimDevice::outTag(int output, bool compact)
{
    if (output <= 0)
        return u"OUT"_s;
    // In compact form 10 to 78 become one character 48+n, so 10 is "OUT:" and 12 is "OUT<"; other
    // numbers stay decimal.
    if (compact && output >= 10 && output <= 78)
        return u"OUT"_s + QChar(char16_t(48 + output));
    return u"OUT"_s + QString::number(output);
}

int SimDevice::relayCount() const
{
    return OptionCount(m_model.perifrelay);
}

QString SimDevice::optionDefault(const OptionList &list, const QString &fallback) const
{
    // Entry 0's label is the default; failing that, the first code of entry 1 before "|"; failing
    // that, the fallback.
    const QString def = list.isEmpty() ? QString() : list.at(0).Label;
    if (!def.isEmpty())
        return def;
    if (OptionCount(list) > 0)
        return list.at(1).Key.section(u'|', 0, 0);
    return fallback;
}

bool SimDevice::optionAllowed(const OptionList &list, const QString &code) const
{
    if (code.isEmpty())
        return false;
    // An empty option list accepts any non-empty code.
    return OptionCount(list) == 0 || FindOption(list, code) > 0;
}

// Resolution text the device reports for an output resolution code: the
// first code of its option that looks like a resolution, else the code.
QString SimDevice::resolutionText(const QString &code) const
{
    // For the key "7|1920x1080p60|1080p" the result is "1920x1080p60"; a code with no option or no
    // such form is returned unchanged.
    static const QRegularExpression resolution(u"^\\d+x\\d+[pi]\\d+$"_s);
    const int i = FindOption(m_model.outputresolution, code);
    if (i > 0) {
        const QStringList codes = m_model.outputresolution.at(i).Key.split(u'|');
        for (const QString &c : codes) {
            if (resolution.match(c).hasMatch())
                return c;
        }
    }
    return code;
}

void SimDevice::factoryReset()
{
    // The network record survives the reset, so a factory reset never changes the IP settings.
    const SimNetwork network = m_state.network;
    m_state = SimState {};
    m_state.network = network;
    SimState &s = m_state;

    s.inputs = m_model.inputs;
    s.outputs = m_model.outputs;
    s.extraOutputs = m_model.outputs == 9 ? 3 : 0;
    s.audioOutputs = m_model.audiooutputs;

    QString factory = m_options.factoryName;
    if (factory.isEmpty()) {
        const QStringList pieces = m_model.signature.split(u',');
        // The second comma-separated field of the signature, trimmed, names the factory; with
        // fewer fields the model name is used.
        factory = pieces.size() >= 2 ? pieces.at(1).trimmed() : m_model.model;
    }
    s.factoryName = factory;
    s.deviceName = m_options.deviceName.isEmpty() ? m_model.model : m_options.deviceName;
    s.versionMajor = m_options.versionMajor;
    s.versionMinor = m_options.versionMinor;
    // The minor number is padded to two digits: 1 and 5 give "1.05".
    s.version = u"%1.%2"_s.arg(s.versionMajor).arg(s.versionMinor, 2, 10, QChar(u'0'));
    s.serial = m_options.serial;

    s.route = QList<int>(s.totalOutputs() + 1, 0);
    for (int o = 1; o <= s.totalOutputs(); ++o)
        s.route[o] = ((o - 1) % s.inputs) + 1;
    resetInputs();
    resetOutputs();

    s.relay = QList<bool>(relayCount() + 1, false);
    s.scenes.clear();
    s.scenes.append(SimScene {});
    // Scene 0 is an empty placeholder, so presets are numbered 1 to presets.
    for (int n = 1; n <= m_model.presets; ++n)
        s.scenes.append(defaultScene(n));
}

void SimDevice::resetInputs()
{
    SimState &s = m_state;
    const int I = s.inputs;
    s.inState = QList<int>(I + 1, 0);
    s.inSignal = QStringList(I + 1);
    s.inType = QStringList(I + 1);
    s.inAudio = QStringList(I + 1);
    s.inEdidIndex = QStringList(I + 1);
    s.inUserEdid = QList<QByteArray>(I + 1);
    const QString audio = optionDefault(m_model.inputaudiotype, u"0"_s);
    const QString edid = optionDefault(m_model.edidmode, u"0"_s);
    for (int i = 1; i <= I; ++i) {
        // A mix of inputs with and without a signal, so both show up at once.
        s.inState[i] = (i % 4 == 0) ? 0 : (i % 4 == 2 ? 2 : 1);
        // Every third input reports 720p and the others 1080p.
        s.inSignal[i] = (i % 3 == 0) ? u"1280x720p60"_s : u"1920x1080p60"_s;
        s.inType[i] = u"HDMI"_s;
        s.inAudio[i] = audio;
        s.inEdidIndex[i] = edid;
        s.inUserEdid[i] = SimEdid::displayEdid(u"USER EDID %1"_s.arg(i), i);
    }
}

void SimDevice::resetOutputs()
{
    SimState &s = m_state;
    const int V = s.videoSlots();
    s.outState = QList<int>(V + 1, 0);
    s.outSignal = QStringList(V + 1, optionDefault(m_model.outputresolution, u"1920x1080p60"_s));
    s.userResoH = QList<int>(V + 1, 1920);
    s.userResoV = QList<int>(V + 1, 1080);
    s.outMirror = QStringList(V + 1, optionDefault(m_model.rotation, u"0"_s));
    s.outType = QStringList(V + 1, optionDefault(m_model.outputmode, u"0"_s));
    s.outVka = QStringList(V + 1, optionDefault(m_model.nosignal, u"0"_s));
    s.outTsp = QStringList(V + 1, optionDefault(m_model.testpattern, u"0"_s));
    s.freeze = QList<bool>(V + 1, false);
    s.blackMute = QList<bool>(V + 1, false);
    s.audioMute = QList<bool>(V + 1, false);
    s.wall = QList<SimWallCell>(V + 1);
    s.mv = QList<SimMultiviewer>(V + 1);
    for (int o = 1; o <= V; ++o)
        s.outState[o] = (o <= s.outputs && o % 4 != 0) ? 1 : 0;
    const QString mvAudio = optionDefault(m_model.mvaudio, u"MUTE"_s);
    // Multiviewers start at outputs 1, 5, 9 and so on, only for full groups of four, with windows
    // in a 2x2 grid at 960 and 540 offsets and layers 4 down to 1.
    for (int first = 1; first + 3 <= V; first += 4) {
        SimMultiviewer &mv = s.mv[first];
        mv.audioSource = mvAudio;
        for (int w = 1; w <= 4; ++w) {
            SimMvWindow &win = mv.windows[w];
            win.show = true;
            win.layer = 5 - w;
            win.view[0] = ((w - 1) % 2) * 960;
            win.view[1] = ((w - 1) / 2) * 540;
        }
    }
}

SimScene SimDevice::defaultScene(int n) const
{
    SimScene scene = captureScene();
    // Each preset starts as a rotation of the routing, so recalling one changes something.
    for (int o = 1; o < scene.route.size(); ++o)
        scene.route[o] = ((o - 1 + n) % m_state.inputs) + 1;
    return scene;
}

SimScene SimDevice::captureScene() const
{
    return SimScene { m_state.route, m_state.mv, m_state.wall, m_state.mvInput };
}

void SimDevice::restoreScene(const SimScene &scene)
{
    // Each part is restored only when its size matches the current state; mvInput is always
    // restored.
    if (scene.route.size() == m_state.route.size())
        m_state.route = scene.route;
    if (scene.multiviewers.size() == m_state.mv.size())
        m_state.mv = scene.multiviewers;
    if (scene.walls.size() == m_state.wall.size())
        m_state.wall = scene.walls;
    m_state.mvInput = scene.mvInput;
}

int SimDevice::mvGroupOf(int output) const
{
    if (output < 1 || output > m_state.videoSlots())
        return 0;
    // Output 6 belongs to the group at 5, which counts only when output 8 exists.
    const int first = 4 * ((output - 1) / 4) + 1;
    return first + 3 <= m_state.videoSlots() ? first : 0;
}

// ---- replies ----

QString SimDevice::routeMatrixReply() const
{
    QString text = u"SYS ROUTE-MATRIX"_s;
    for (int o = 1; o <= m_state.videoSlots(); ++o)
        text += u' ' + QString::number(m_state.route.at(o));
    return text;
}

QString SimDevice::inStateReply() const
{
    QString text = u"IN STATE"_s;
    for (int i = 1; i <= m_state.inputs; ++i)
        text += u' ' + QString::number(m_state.inState.at(i));
    return text;
}

QString SimDevice::outStateReply() const
{
    QString text = u"OUT STATE"_s;
    for (int o = 1; o <= m_state.videoSlots(); ++o)
        text += u' ' + QString::number(m_state.outState.at(o));
    return text;
}

// ---- dispatch ----

QStringList SimDevice::handleCommand(const QString &command)
{
    const QString text = command.simplified();
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // Fewer than two words, or a verb other than GET or SET, gives a single error reply.
    if (words.size() < 2)
        return { errorReply(text) };
    const QString verb = words.at(0).toUpper();
    if (verb != u"GET"_s && verb != u"SET"_s)
        return { errorReply(text) };
    const bool set = verb == u"SET"_s;
    const QString target = words.at(1).toUpper();

    if (target == u"SYS"_s)
        return handleSys(set, words, text);
    if (target == u"PERIPH"_s)
        return handlePeriph(set, words, text);
    if (target.startsWith(u"IN"_s)) {
        const QStringView number = QStringView(target).mid(2);
        // A bare "IN" becomes index 0 with the flag set; a negative parse result is rejected.
        const int i = number.isEmpty() ? 0 : parseNumber(number);
        if (i < 0)
            return { errorReply(text) };
        return handleIn(set, i, number.isEmpty(), words, text);
    }
    if (target.startsWith(u"OUT"_s)) {
        const QStringView number = QStringView(target).mid(3);
        const int o = number.isEmpty() ? 0 : parseNumber(number);
        if (o < 0)
            return { errorReply(text) };
        return handleOut(set, o, number.isEmpty(), words, text);
    }
    return { errorReply(text) };
}

// ---- front panel ----

QStringList SimDevice::panelRoute(int input, const QList<int> &outputs)
{
    if (input < 1 || input > m_state.inputs || outputs.isEmpty())
        return {};
    // Any output out of range rejects the whole route, leaving the state unchanged.
    for (int o : outputs) {
        if (o < 1 || o > m_state.videoSlots())
            return {};
    }
    return setRoute(input, outputs, false);
}

QStringList SimDevice::panelSignal(int input, int wireValue)
{
    // Only the wire values 0, 1 and 2 are accepted.
    if (input < 1 || input > m_state.inputs || wireValue < 0 || wireValue > 2)
        return {};
    m_state.inState[input] = wireValue;
    return { inStateReply() };
}

QStringList SimDevice::panelDisplay(int output, bool connected)
{
    // Only real outputs, not the extra ones, can be plugged or unplugged.
    if (output < 1 || output > m_state.outputs)
        return {};
    m_state.outState[output] = connected ? 1 : 0;
    return { outStateReply() };
}

QStringList SimDevice::panelRecall(int scene)
{
    if (scene < 1 || scene > m_model.presets)
        return {};
    restoreScene(m_state.scenes.at(scene));
    return { routeMatrixReply() };
}

QStringList SimDevice::panelSave(int scene)
{
    if (scene < 1 || scene > m_model.presets)
        return {};
    m_state.scenes[scene] = captureScene();
    return { u"SYS SAVE-SCENE %1"_s.arg(scene) };
}

QStringList SimDevice::panelRelay(int relay, bool closed)
{
    if (relay < 1 || relay > relayCount())
        return {};
    m_state.relay[relay] = closed;
    return { u"PERIPH RELAY%1 "_s.arg(relay) + onOff(closed) };
}

QStringList SimDevice::panelAudio(int k, int input)
{
    if (k < 1 || k > m_state.audioOutputs || input < 0 || input > m_state.inputs)
        return {};
    // Audio routes follow the video slots: audio output k sits at index videoSlots()+k, and input
    // 0 is allowed.
    m_state.route[m_state.videoSlots() + k] = input;
    return { lrAudioReply(k) };
}

QByteArray SimDevice::displayEdid(int output) const
{
    // Each output gets its own display EDID, built from its number.
    return SimEdid::displayEdid(u"SIM DISPLAY%1"_s.arg(output), output);
}

} // namespace qk
