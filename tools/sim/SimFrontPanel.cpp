/*
 * Turns operator lines into calls on SimDevice. execute splits a line into words and chooses the
 * action by the first word. It parses numbers and on/off words locally and passes them to the
 * device's panel methods, whose returned replies go into Result.unsolicited. help, state and edid
 * fill Result.message instead. A known verb with the wrong number of words, or with a device call
 * that returns nothing, ends with the usage message.
 */
#include "SimFrontPanel.h"

#include "SimDevice.h"

namespace qk {

using namespace Qt::StringLiterals;

namespace {

// Any word that is not an integer maps to -1, which is then passed on as an out-of-range number
// rather than reported as a parse failure here.
int number(const QString &word)
{
    bool ok = false;
    const int v = word.toInt(&ok);
    return ok ? v : -1;
}

// "on"/"off" (also 1/0); -1 for anything else.
int onOff(const QString &word)
{
    // Case is ignored, so ON, On and on all give 1.
    const QString w = word.toLower();
    if (w == u"on"_s || w == u"1"_s)
        return 1;
    if (w == u"off"_s || w == u"0"_s)
        return 0;
    return -1;
}

} // namespace

SimFrontPanel::SimFrontPanel(SimDevice &device)
    : m_device(device)
{ }

QString SimFrontPanel::helpText()
{
    return u"Front panel commands:\n"
           u"  route I O[,O...]     route input I to the outputs\n"
           u"  signal I on|off|2    signal present (1 or 2) or lost on input I\n"
           u"  display O on|off     display connected or disconnected on output O\n"
           u"  recall N             recall preset N\n"
           u"  save N               store the current state as preset N\n"
           u"  relay N on|off       close or open relay N\n"
           u"  audio K I|none       feed audio output K from input I, or from no input\n"
           u"  state                show routing and signal states\n"
           u"  edid I               show the user EDID held for input I (256 bytes in hex)\n"
           u"  help                 this text\n"
           u"  quit                 stop the simulator\n"_s;
}

QString SimFrontPanel::stateText() const
{
    const SimState &s = m_device.state();
    QString text = u"%1 (%2), %3 inputs, %4 outputs\n"_s.arg(m_device.model().model, s.factoryName)
                       .arg(s.inputs)
                       .arg(s.outputs);
    // Three device replies, each on its own line: the route matrix, the input states and the
    // output states.
    text += m_device.routeMatrixReply() + u'\n' + m_device.inStateReply() + u'\n' + m_device.outStateReply()
        + u'\n';
    return text;
}

SimFrontPanel::Result SimFrontPanel::execute(const QString &line)
{
    // simplified() collapses runs of blanks, so "route  1   2,3" still splits into three words.
    const QStringList w = line.simplified().split(u' ', Qt::SkipEmptyParts);
    Result result;
    if (w.isEmpty())
        return result;
    const QString verb = w.at(0).toLower();
    const QString usage = u"error: bad arguments; type help"_s;

    if (verb == u"help"_s) {
        result.message = helpText();
    } else if (verb == u"quit"_s || verb == u"exit"_s) {
        result.quit = true;
    } else if (verb == u"state"_s) {
        result.message = stateText();
    } else if (verb == u"route"_s && w.size() == 3) {
        QList<int> outputs;
        for (const QString &item : w.at(2).split(u','))
            outputs << number(item);
        // Each comma item is parsed on its own. A bad item becomes -1 in the list instead of
        // stopping the command.
        result.unsolicited = m_device.panelRoute(number(w.at(1)), outputs);
    } else if (verb == u"signal"_s && w.size() == 3) {
        // The word "2" is passed as 2. Any other word goes through onOff, giving 1, 0 or -1, and
        // -1 reaches panelSignal unchanged.
        const int value = w.at(2) == u"2"_s ? 2 : onOff(w.at(2));
        result.unsolicited = m_device.panelSignal(number(w.at(1)), value);
    } else if (verb == u"display"_s && w.size() == 3 && onOff(w.at(2)) >= 0) {
        result.unsolicited = m_device.panelDisplay(number(w.at(1)), onOff(w.at(2)) == 1);
    } else if ((verb == u"recall"_s || verb == u"preset"_s) && w.size() == 2) {
        result.unsolicited = m_device.panelRecall(number(w.at(1)));
    } else if (verb == u"save"_s && w.size() == 2) {
        result.unsolicited = m_device.panelSave(number(w.at(1)));
    } else if (verb == u"audio"_s && w.size() == 3) {
        // "none" in any case is sent as input 0, which leaves the audio output without a source.
        const int input = w.at(2).toLower() == u"none"_s ? 0 : number(w.at(2));
        result.unsolicited = m_device.panelAudio(number(w.at(1)), input);
    } else if (verb == u"edid"_s && w.size() == 2) {
        const int i = number(w.at(1));
        const SimState &s = m_device.state();
        // A message is written only for an input in 1..inputs; inUserEdid is indexed by input
        // number. Any other number leaves the message empty, so the usage text below is given.
        if (i >= 1 && i <= s.inputs)
            result.message
                = u"IN%1 USER EDID "_s.arg(i) + QString::fromLatin1(s.inUserEdid.at(i).toHex(' ').toUpper());
    } else if (verb == u"relay"_s && w.size() == 3 && onOff(w.at(2)) >= 0) {
        result.unsolicited = m_device.panelRelay(number(w.at(1)), onOff(w.at(2)) == 1);
    } else {
        result.message = u"error: unknown command; type help"_s;
        // Returning here skips the usage fallback below.
        return result;
    }
    // A known verb that produced no replies and no message, for example because the device
    // returned nothing for out-of-range values, gets the usage hint. quit is exempt because it
    // rightly yields neither.
    if (result.unsolicited.isEmpty() && result.message.isEmpty() && !result.quit)
        result.message = usage;
    return result;
}

} // namespace qk
