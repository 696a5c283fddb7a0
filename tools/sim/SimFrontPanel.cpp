#include "SimFrontPanel.h"

#include "SimDevice.h"

namespace qk {

namespace {

int number(const QString &word)
{
    bool ok = false;
    const int v = word.toInt(&ok);
    return ok ? v : -1;
}

// "on"/"off" (also 1/0); -1 for anything else.
int onOff(const QString &word)
{
    const QString w = word.toLower();
    if (w == QLatin1String("on") || w == QLatin1String("1"))
        return 1;
    if (w == QLatin1String("off") || w == QLatin1String("0"))
        return 0;
    return -1;
}

} // namespace

SimFrontPanel::SimFrontPanel(SimDevice &device)
    : m_device(device)
{ }

QString SimFrontPanel::helpText()
{
    return QStringLiteral("Front panel commands:\n"
                          "  route I O[,O...]     route input I to the outputs\n"
                          "  signal I on|off|2    signal present (1 or 2) or lost on input I\n"
                          "  display O on|off     display connected or disconnected on output O\n"
                          "  recall N             recall preset N\n"
                          "  save N               store the current state as preset N\n"
                          "  relay N on|off       close or open relay N\n"
                          "  state                show routing and signal states\n"
                          "  help                 this text\n"
                          "  quit                 stop the simulator\n");
}

QString SimFrontPanel::stateText() const
{
    const SimState &s = m_device.state();
    QString text = QStringLiteral("%1 (%2), %3 inputs, %4 outputs\n")
                       .arg(m_device.model().model, s.factoryName)
                       .arg(s.inputs)
                       .arg(s.outputs);
    text += m_device.routeMatrixReply() + u'\n' + m_device.inStateReply() + u'\n' + m_device.outStateReply()
        + u'\n';
    return text;
}

SimFrontPanel::Result SimFrontPanel::execute(const QString &line)
{
    const QStringList w = line.simplified().split(u' ', Qt::SkipEmptyParts);
    Result result;
    if (w.isEmpty())
        return result;
    const QString verb = w.at(0).toLower();
    const QString usage = QStringLiteral("error: bad arguments; type help");

    if (verb == QLatin1String("help")) {
        result.message = helpText();
    } else if (verb == QLatin1String("quit") || verb == QLatin1String("exit")) {
        result.quit = true;
    } else if (verb == QLatin1String("state")) {
        result.message = stateText();
    } else if (verb == QLatin1String("route") && w.size() == 3) {
        QList<int> outputs;
        for (const QString &item : w.at(2).split(u','))
            outputs << number(item);
        result.unsolicited = m_device.panelRoute(number(w.at(1)), outputs);
    } else if (verb == QLatin1String("signal") && w.size() == 3) {
        const int value = w.at(2) == QLatin1String("2") ? 2 : onOff(w.at(2));
        result.unsolicited = m_device.panelSignal(number(w.at(1)), value);
    } else if (verb == QLatin1String("display") && w.size() == 3 && onOff(w.at(2)) >= 0) {
        result.unsolicited = m_device.panelDisplay(number(w.at(1)), onOff(w.at(2)) == 1);
    } else if ((verb == QLatin1String("recall") || verb == QLatin1String("preset")) && w.size() == 2) {
        result.unsolicited = m_device.panelRecall(number(w.at(1)));
    } else if (verb == QLatin1String("save") && w.size() == 2) {
        result.unsolicited = m_device.panelSave(number(w.at(1)));
    } else if (verb == QLatin1String("relay") && w.size() == 3 && onOff(w.at(2)) >= 0) {
        result.unsolicited = m_device.panelRelay(number(w.at(1)), onOff(w.at(2)) == 1);
    } else {
        result.message = QStringLiteral("error: unknown command; type help");
        return result;
    }
    if (result.unsolicited.isEmpty() && result.message.isEmpty() && !result.quit)
        result.message = usage;
    return result;
}

} // namespace qk
