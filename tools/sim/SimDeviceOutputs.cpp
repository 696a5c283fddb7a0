// GET/SET OUT: output state, audio routing, no-signal picture, display EDID and
// the per-output picture settings. Multiviewers and walls are in
// SimDeviceMultiviewer.cpp.

#include "SimDevice.h"

#include "SimSettingTable.h"
#include "SimText.h"

#include <algorithm>

namespace qk {

using namespace Qt::StringLiterals;
using namespace simtext;

namespace {

// Settings of every output at once (OUT without a number).
const SimOnOffSetting<SimState> kAllOutputSwitches[] = {
    { u"MVINPUT"_s, &SimState::mvInput },
};

// ON/OFF settings of one output, each only on models that have the feature.
struct OutputSwitch
{
    QString keyword;
    QList<bool> SimState::*values;
    // When this model flag is false, both GET and SET of the switch fail.
    bool DeviceModel::*allowed;
};

const OutputSwitch kOutputSwitches[] = {
    { u"FREEZE"_s, &SimState::freeze, &DeviceModel::mayoutputfreeze },
    { u"BLACKMUTE"_s, &SimState::blackMute, &DeviceModel::mayoutputblank },
    { u"AUDIOMUTE"_s, &SimState::audioMute, &DeviceModel::mayaudiomute },
};

// Settings of one output whose value is one of the model's option codes.
struct OutputOption
{
    QString keyword;
    QStringList SimState::*values;
    OptionList DeviceModel::*options;
};

// OUT-SIGNAL answers in its own form through outSignalReply; the other keywords echo the stored
// code.
const OutputOption kOutputOptions[] = {
    { u"OUT-SIGNAL"_s, &SimState::outSignal, &DeviceModel::outputresolution },
    { u"MIRROR"_s, &SimState::outMirror, &DeviceModel::rotation },
    { u"OUT-TYPE"_s, &SimState::outType, &DeviceModel::outputmode },
    { u"TSP"_s, &SimState::outTsp, &DeviceModel::testpattern },
};

constexpr int kWallInterfaceNumbers = 3;
// Both user resolution values must be within 1..8192.
constexpr int kMaxUserResolution = 8192;
// Sixteen parts of sixteen bytes cover the 256-byte display EDID.
constexpr int kEdidParts = 16;
constexpr int kEdidPartBytes = 16;

} // namespace

QString SimDevice::outSignalReply(int o) const
{
    // The stored code is turned into its resolution text and sent after "@".
    return outTag(o, true) + u" OUT-SIGNAL @"_s + resolutionText(m_state.outSignal.at(o));
}

QString SimDevice::vkaReply(int o) const
{
    // Without per-output pictures every read uses index 0; handleVka then writes every index, so
    // they agree.
    const int index = m_model.nosignaleachout ? o : 0;
    return outTag(o, true) + u" VKA "_s + m_state.outVka.at(index);
}

QString SimDevice::lrAudioReply(int k) const
{
    // Audio outputs follow the video slots in `route`: with 8 video slots, audio output 2 is
    // route[10].
    const int index = m_state.videoSlots() + k;
    // With a single audio output the tag is plain "OUT", without a number.
    const QString tag = m_state.audioOutputs == 1 ? u"OUT"_s : outTag(k, false);
    return tag + u" LRAUDIO IN"_s + QString::number(m_state.route.at(index));
}

// STATE, LRAUDIO and VKA are checked before `all`, since they take both forms. Any other keyword
// sent to OUT without a number goes to handleAllOutputs, and only then is the output range
// checked.
QStringList SimDevice::handleOut(bool set, int o, bool all, const QStringList &words, const QString &command)
{
    SimState &s = m_state;
    if (words.size() < 3)
        return { errorReply(command) };
    const QString key = words.at(2).toUpper();
    const QStringList args = words.mid(3);

    if (key == u"STATE"_s && !set && args.isEmpty()) {
        if (all)
            return { outStateReply() };
        if (o < 1 || o > s.videoSlots())
            return { errorReply(command) };
        // STATE uses the decimal tag, so output 12 answers "OUT12 STATE" and its state, while the
        // setting replies use the compact tag.
        return { outTag(o, false) + u" STATE "_s + QString::number(s.outState.at(o)) };
    }
    if (key == u"LRAUDIO"_s)
        return handleLrAudio(set, o, all, args, command);
    if (key == u"VKA"_s)
        return handleVka(set, o, all, args, command);
    if (all)
        return handleAllOutputs(set, key, args, command);
    if (o < 1 || o > s.videoSlots())
        return { errorReply(command) };

    // Multiviewer and wall keywords must be caught before handleOutputSetting, which rejects any
    // keyword not in its tables.
    if (key.startsWith(u"MV-"_s) || key.startsWith(u"LAYER-WIN"_s))
        return handleMv(set, o, key, args, command);
    if (key == u"TVWALL"_s || key == u"BEZEL"_s)
        return handleWall(set, o, key, args, command);
    // EDID is read-only: a GET gets sixteen replies, or none for an absent display.
    if (key == u"EDID"_s) {
        if (set || !args.isEmpty())
            return { errorReply(command) };
        return displayEdidReplies(o);
    }
    return handleOutputSetting(set, o, key, args, command);
}

// OUT without a number: settings that hold for the whole device.
QStringList SimDevice::handleAllOutputs(
    bool set, const QString &key, const QStringList &args, const QString &command)
{
    SimState &s = m_state;
    if (const auto *setting = findByKeyword(kAllOutputSwitches, key)) {
        // A failure here, as the error reply shows, covers both a GET with arguments and a SET
        // with a bad value.
        if (!getOrSetOnOff(set, args, s.*setting->value))
            return { errorReply(command) };
        return { u"OUT "_s + key + u' ' + onOff(s.*setting->value) };
    }
    if (key != u"WALL-INTERFACE"_s)
        return { errorReply(command) };
    if (set) {
        if (args.size() != kWallInterfaceNumbers)
            return { errorReply(command) };
        // All three numbers are parsed before any is copied, so one bad number leaves the old
        // values.
        int v[kWallInterfaceNumbers];
        for (int n = 0; n < kWallInterfaceNumbers; ++n) {
            v[n] = parseNumber(args.at(n));
            if (v[n] < 0)
                return { errorReply(command) };
        }
        std::copy(v, v + kWallInterfaceNumbers, s.wallInterface);
    } else if (!args.isEmpty()) {
        return { errorReply(command) };
    }
    return { u"OUT WALL-INTERFACE %1 %2 %3"_s.arg(s.wallInterface[0])
                 .arg(s.wallInterface[1])
                 .arg(s.wallInterface[2]) };
}

// OUT<k> LRAUDIO: the input of audio output k; OUT alone answers for each.
QStringList SimDevice::handleLrAudio(
    bool set, int o, bool all, const QStringList &args, const QString &command)
{
    SimState &s = m_state;
    // A model with no audio outputs rejects every LRAUDIO command.
    if (s.audioOutputs == 0)
        return { errorReply(command) };
    // OUT without a number uses k = 1 for the range check; a GET then answers for every audio
    // output, and a SET changes audio output 1.
    const int k = all ? 1 : o;
    if (k < 1 || k > s.audioOutputs)
        return { errorReply(command) };
    if (!set) {
        if (!args.isEmpty())
            return { errorReply(command) };
        if (!all)
            return { lrAudioReply(k) };
        QStringList replies;
        for (int a = 1; a <= s.audioOutputs; ++a)
            replies << lrAudioReply(a);
        return replies;
    }
    const QString arg = args.value(0).toUpper();
    // "IN3" gives 3; an argument without the IN prefix gives -1 and is rejected, so a SET cannot
    // choose input 0.
    const int i = arg.startsWith(u"IN"_s) ? parseNumber(QStringView(arg).mid(2)) : -1;
    if (args.size() != 1 || i < 1 || i > s.inputs)
        return { errorReply(command) };
    s.route[s.videoSlots() + k] = i;
    return { lrAudioReply(k) };
}

// OUT[<o>] VKA: the picture shown without a signal, per output where the model allows.
QStringList SimDevice::handleVka(bool set, int o, bool all, const QStringList &args, const QString &command)
{
    SimState &s = m_state;
    if (!all && (o < 1 || o > s.videoSlots()))
        return { errorReply(command) };
    if (!set) {
        if (!args.isEmpty())
            return { errorReply(command) };
        // The form without a number always reads index 0.
        return { vkaReply(all ? 0 : o) };
    }
    if (args.size() != 1 || !optionAllowed(m_model.nosignal, args.at(0)))
        return { errorReply(command) };
    // Index 0 and every output slot are written, so readers of either index see the new picture.
    if (all || !m_model.nosignaleachout) {
        for (int n = 0; n <= s.videoSlots(); ++n)
            s.outVka[n] = args.at(0);
    } else {
        s.outVka[o] = args.at(0);
    }
    return { vkaReply(all ? 0 : o) };
}

// The EDID of the display on output o in sixteen parts; only a connected
// display answers, otherwise the request goes unanswered.
QStringList SimDevice::displayEdidReplies(int o) const
{
    // Outputs past `outputs`, or ones whose state is 0, produce an empty list and therefore no
    // error reply either.
    if (o > m_state.outputs || m_state.outState.at(o) == 0)
        return {};
    const QString tag = outTag(o, true) + u' ';
    const QByteArray edid = displayEdid(o);
    QStringList replies;
    for (int k = 1; k <= kEdidParts; ++k) {
        QStringList bytes;
        for (int b = 0; b < kEdidPartBytes; ++b)
            bytes << hexByte(quint8(edid.at((k - 1) * kEdidPartBytes + b)));
        replies << tag + u"EDID PART%1 "_s.arg(k) + bytes.join(u' ');
    }
    return replies;
}

// The picture settings of one output: switches, option codes and the user resolution.
QStringList SimDevice::handleOutputSetting(
    bool set, int o, const QString &key, const QStringList &args, const QString &command)
{
    SimState &s = m_state;
    const QString tag = outTag(o, true) + u' ';
    if (const OutputSwitch *setting = findByKeyword(kOutputSwitches, key)) {
        bool &value = (s.*setting->values)[o];
        // A model without the feature rejects GET as well as SET.
        if (!(m_model.*setting->allowed) || !getOrSetOnOff(set, args, value))
            return { errorReply(command) };
        return { tag + key + u' ' + onOff(value) };
    }
    if (const OutputOption *setting = findByKeyword(kOutputOptions, key)) {
        QStringList &values = s.*setting->values;
        if (set) {
            if (args.size() != 1 || !optionAllowed(m_model.*setting->options, args.at(0)))
                return { errorReply(command) };
            values[o] = args.at(0);
        } else if (!args.isEmpty()) {
            return { errorReply(command) };
        }
        if (key == u"OUT-SIGNAL"_s)
            return { outSignalReply(o) };
        return { tag + key + u' ' + values.at(o) };
    }
    if (key == u"RESO-USER"_s) {
        if (set) {
            // value() gives an empty string for a missing argument; the size check rejects that
            // case along with extra arguments.
            const int h = parseNumber(args.value(0));
            const int v = parseNumber(args.value(1));
            if (args.size() != 2 || h < 1 || v < 1 || h > kMaxUserResolution || v > kMaxUserResolution)
                return { errorReply(command) };
            s.userResoH[o] = h;
            s.userResoV[o] = v;
        } else if (!args.isEmpty()) {
            return { errorReply(command) };
        }
        // A GET before any SET answers with whatever userResoH and userResoV already hold.
        return { tag + key + u" %1 %2"_s.arg(s.userResoH.at(o)).arg(s.userResoV.at(o)) };
    }
    return { errorReply(command) };
}

} // namespace qk
