// GET/SET IN: input state and signal, audio and EDID choice, user EDID upload
// and routing.

#include "SimDevice.h"

#include "SimSettingTable.h"
#include "SimText.h"

namespace qk {

using namespace Qt::StringLiterals;
using namespace simtext;

namespace {

// An input's text setting; those with options the model lists can be set.
struct InputSetting
{
    QString keyword;
    QStringList SimState::*values;
    OptionList DeviceModel::*options; // nullptr: read only
};

const InputSetting kInputSettings[] = {
    { u"IN-TYPE"_s, &SimState::inType, nullptr },
    { u"AUDIO"_s, &SimState::inAudio, &DeviceModel::inputaudiotype },
    { u"EDID-INDEX"_s, &SimState::inEdidIndex, &DeviceModel::edidmode },
};

constexpr int kEdidParts = 16;
constexpr int kEdidPartBytes = 16;

} // namespace

// The first two words are left to the caller; words[2] is the keyword (upper-cased below) and the
// rest are its arguments, so "GET IN3 STATE" has no arguments and answers "IN3 STATE" with the
// input's state number.
QStringList SimDevice::handleIn(bool set, int i, bool all, const QStringList &words, const QString &command)
{
    SimState &s = m_state;
    // Fewer than three words means there is no keyword to act on.
    if (words.size() < 3)
        return { errorReply(command) };
    const QString key = words.at(2).toUpper();
    const QStringList args = words.mid(3);
    // Input 0 addresses every input, for the EDID upload of models without an input choice.
    if (!all && (i < 1 || i > s.inputs) && !(key == u"EDID"_s && i == 0))
        return { errorReply(command) };

    // STATE is the only keyword answered for all inputs at once; any other keyword with `all` is
    // rejected just below.
    if (key == u"STATE"_s && !set && args.isEmpty()) {
        if (all)
            return { inStateReply() };
        return { u"IN%1 STATE "_s.arg(i) + QString::number(s.inState.at(i)) };
    }
    if (all)
        return { errorReply(command) };
    if (set)
        return setInput(i, key, args, command);
    // A GET that carries arguments is an error, and so is a keyword inReply does not know, since
    // it returns an empty text.
    const QString reply = args.isEmpty() ? inReply(i, key) : QString();
    return { reply.isEmpty() ? errorReply(command) : reply };
}

// Reply to GET IN<i> `key`; empty for a keyword the input does not answer.
QString SimDevice::inReply(int i, const QString &key) const
{
    const QString tag = u"IN%1 "_s.arg(i);
    if (key == u"IN-SIGNAL"_s) {
        // A state of 0 overrides the stored signal text, so the reply reads "IN2 IN-SIGNAL
        // @NO-SIGNAL" whatever inSignal holds.
        const QString res = m_state.inState.at(i) == 0 ? u"NO-SIGNAL"_s : m_state.inSignal.at(i);
        return tag + key + u" @"_s + res;
    }
    if (const InputSetting *setting = findByKeyword(kInputSettings, key))
        return tag + key + u' ' + (m_state.*setting->values).at(i);
    return {};
}

// The order of checks matters: a setting from the table with options comes first, then the EDID
// upload, then routing. IN-TYPE has no options, so a SET of it falls through to the error.
QStringList SimDevice::setInput(int i, const QString &key, const QStringList &args, const QString &command)
{
    const InputSetting *setting = findByKeyword(kInputSettings, key);
    if (setting && setting->options && args.size() == 1) {
        // The value is stored exactly as sent, not upper-cased, and the reply echoes it back.
        if (!optionAllowed(m_model.*setting->options, args.at(0)))
            return { errorReply(command) };
        (m_state.*setting->values)[i] = args.at(0);
        return { inReply(i, key) };
    }
    // Seventeen arguments are needed: PART<k> followed by sixteen byte words.
    if (key == u"EDID"_s && args.size() == kEdidParts + 1 && args.at(0).toUpper().startsWith(u"PART"_s))
        return uploadEdidPart(i, args, command);
    if (key == u"VIDEO"_s && args.size() == 1)
        return routeInput(i, args.at(0), command);
    return { errorReply(command) };
}

// SET IN<i> EDID PART<k> and sixteen bytes: one sixteenth of the input's user EDID.
QStringList SimDevice::uploadEdidPart(int i, const QStringList &args, const QString &command)
{
    // mid(4) skips "PART", so "PART3" gives k = 3.
    const int k = parseNumber(QStringView(args.at(0)).mid(4));
    if (k < 1 || k > kEdidParts)
        return { errorReply(command) };
    QByteArray part;
    for (int b = 1; b <= kEdidPartBytes; ++b) {
        const int v = parseHexByte(args.at(b));
        // A bad byte rejects the whole part before anything is written, so the stored EDID never
        // holds half a part.
        if (v < 0)
            return { errorReply(command) };
        part.append(char(v));
    }
    // Input 0 writes the same part into the user EDID of every input, 1..inputs.
    const int from = i == 0 ? 1 : i;
    const int to = i == 0 ? m_state.inputs : i;
    for (int n = from; n <= to; ++n)
        m_state.inUserEdid[n].replace((k - 1) * kEdidPartBytes, kEdidPartBytes, part);
    return { u"IN%1 EDID PART%2 OK"_s.arg(i).arg(k) };
}

// SET IN<i> VIDEO ALL or OUT<o>[,<o>...].
QStringList SimDevice::routeInput(int i, const QString &outputList, const QString &command)
{
    // Upper-casing lets "all" and "out1,2" be accepted too.
    const QString list = outputList.toUpper();
    QList<int> outputs;
    if (list == u"ALL"_s) {
        for (int o = 1; o <= m_state.videoSlots(); ++o)
            outputs << o;
        return setRoute(i, outputs, true);
    }
    if (!list.startsWith(u"OUT"_s))
        return { errorReply(command) };
    // "OUT1,3,3" routes outputs 1 and 3, because duplicates are dropped. One bad item rejects the
    // command before any route changes.
    for (const QString &item : list.mid(3).split(u',')) {
        const int o = parseNumber(item);
        if (o < 1 || o > m_state.videoSlots())
            return { errorReply(command) };
        if (!outputs.contains(o))
            outputs << o;
    }
    return setRoute(i, outputs, false);
}

// The reply lists the outputs in the order they were given, or ALL; for example "IN2 VIDEO
// OUT1,3".
QStringList SimDevice::setRoute(int input, const QList<int> &outputs, bool all)
{
    QStringList items;
    for (int o : outputs) {
        m_state.route[o] = input;
        items << QString::number(o);
    }
    const QString tail = all ? u"ALL"_s : u"OUT"_s + items.join(u',');
    return { u"IN%1 VIDEO "_s.arg(input) + tail };
}

} // namespace qk
