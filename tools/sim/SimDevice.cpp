#include "SimDevice.h"

#include "SimEdid.h"

#include <QRegularExpression>

#include <algorithm>

namespace qk {

namespace {

constexpr int kWallSlots = 4;

QString onOff(bool on)
{
    return on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

// ON/OFF argument; anything else is invalid.
bool parseOnOff(const QString &word, bool *ok)
{
    const QString w = word.toUpper();
    *ok = (w == QLatin1String("ON") || w == QLatin1String("OFF"));
    return w == QLatin1String("ON");
}

// Decimal number without sign; -1 when the text is not one.
int parseNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const QChar c : text) {
        if (!c.isDigit())
            return -1;
    }
    return text.toInt();
}

QString hexByte(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// Bytes written as two hexadecimal digits each; -1 for a word that is not one.
int parseHexByte(const QString &word)
{
    if (word.isEmpty() || word.size() > 2)
        return -1;
    bool ok = false;
    const int v = word.toInt(&ok, 16);
    return ok ? v : -1;
}

QString errorReply(const QString &command)
{
    return QStringLiteral("ERR ") + command;
}

// Text after the first `skip` words of `command` (single spaces assumed between them).
QString restAfterWords(const QString &command, int skip)
{
    QString rest = command;
    for (int i = 0; i < skip; ++i) {
        rest = rest.trimmed();
        const qsizetype space = rest.indexOf(u' ');
        if (space < 0)
            return {};
        rest = rest.mid(space + 1);
    }
    return rest.trimmed();
}

} // namespace

SimDevice::SimDevice(const DeviceModel &model, const SimDeviceOptions &options)
    : m_model(model)
    , m_options(options)
{
    factoryReset();
}

QString SimDevice::outTag(int output, bool compact)
{
    if (output <= 0)
        return QStringLiteral("OUT");
    if (compact && output >= 10 && output <= 78)
        return QStringLiteral("OUT") + QChar(char16_t(48 + output));
    return QStringLiteral("OUT") + QString::number(output);
}

int SimDevice::relayCount() const
{
    return OptionCount(m_model.perifrelay);
}

QString SimDevice::optionDefault(const OptionList &list, const QString &fallback) const
{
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
    return OptionCount(list) == 0 || FindOption(list, code) > 0;
}

// Resolution text the device reports for an output resolution code: the
// first code of its option that looks like a resolution, else the code.
QString SimDevice::resolutionText(const QString &code) const
{
    static const QRegularExpression resolution(QStringLiteral("^\\d+x\\d+[pi]\\d+$"));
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
        factory = pieces.size() >= 2 ? pieces.at(1).trimmed() : m_model.model;
    }
    s.factoryName = factory;
    s.deviceName = m_options.deviceName.isEmpty() ? m_model.model : m_options.deviceName;
    s.versionMajor = m_options.versionMajor;
    s.versionMinor = m_options.versionMinor;
    s.version = QStringLiteral("%1.%2").arg(s.versionMajor).arg(s.versionMinor, 2, 10, QLatin1Char('0'));
    s.serial = m_options.serial;

    const int I = s.inputs;
    const int V = s.videoSlots();
    s.route = QList<int>(s.totalOutputs() + 1, 0);
    for (int o = 1; o <= s.totalOutputs(); ++o)
        s.route[o] = ((o - 1) % I) + 1;

    s.inState = QList<int>(I + 1, 0);
    s.inSignal = QStringList(I + 1);
    s.inType = QStringList(I + 1);
    s.inAudio = QStringList(I + 1);
    s.inEdidIndex = QStringList(I + 1);
    s.inUserEdid = QList<QByteArray>(I + 1);
    const QString audio = optionDefault(m_model.inputaudiotype, QStringLiteral("0"));
    const QString edid = optionDefault(m_model.edidmode, QStringLiteral("0"));
    for (int i = 1; i <= I; ++i) {
        // A mix of inputs with and without a signal, so both show up at once.
        s.inState[i] = (i % 4 == 0) ? 0 : (i % 4 == 2 ? 2 : 1);
        s.inSignal[i] = (i % 3 == 0) ? QStringLiteral("1280x720p60") : QStringLiteral("1920x1080p60");
        s.inType[i] = QStringLiteral("HDMI");
        s.inAudio[i] = audio;
        s.inEdidIndex[i] = edid;
        s.inUserEdid[i] = SimEdid::displayEdid(QStringLiteral("USER EDID %1").arg(i), i);
    }

    s.outState = QList<int>(V + 1, 0);
    s.outSignal = QStringList(V + 1, optionDefault(m_model.outputresolution, QStringLiteral("1920x1080p60")));
    s.userResoH = QList<int>(V + 1, 1920);
    s.userResoV = QList<int>(V + 1, 1080);
    s.outMirror = QStringList(V + 1, optionDefault(m_model.rotation, QStringLiteral("0")));
    s.outType = QStringList(V + 1, optionDefault(m_model.outputmode, QStringLiteral("0")));
    s.outVka = QStringList(V + 1, optionDefault(m_model.nosignal, QStringLiteral("0")));
    s.outTsp = QStringList(V + 1, optionDefault(m_model.testpattern, QStringLiteral("0")));
    s.freeze = QList<bool>(V + 1, false);
    s.blackMute = QList<bool>(V + 1, false);
    s.audioMute = QList<bool>(V + 1, false);
    s.wall = QList<SimWallCell>(V + 1);
    s.mv = QList<SimMultiviewer>(V + 1);
    for (int o = 1; o <= V; ++o)
        s.outState[o] = (o <= s.outputs && o % 4 != 0) ? 1 : 0;
    const QString mvAudio = optionDefault(m_model.mvaudio, QStringLiteral("MUTE"));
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

    s.relay = QList<bool>(relayCount() + 1, false);
    s.scenes.clear();
    s.scenes.append(SimScene {});
    for (int n = 1; n <= m_model.presets; ++n)
        s.scenes.append(defaultScene(n));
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
    const int first = 4 * ((output - 1) / 4) + 1;
    return first + 3 <= m_state.videoSlots() ? first : 0;
}

// ---- replies ----

QString SimDevice::routeMatrixReply() const
{
    QString text = QStringLiteral("SYS ROUTE-MATRIX");
    for (int o = 1; o <= m_state.videoSlots(); ++o)
        text += u' ' + QString::number(m_state.route.at(o));
    return text;
}

QString SimDevice::inStateReply() const
{
    QString text = QStringLiteral("IN STATE");
    for (int i = 1; i <= m_state.inputs; ++i)
        text += u' ' + QString::number(m_state.inState.at(i));
    return text;
}

QString SimDevice::outStateReply() const
{
    QString text = QStringLiteral("OUT STATE");
    for (int o = 1; o <= m_state.videoSlots(); ++o)
        text += u' ' + QString::number(m_state.outState.at(o));
    return text;
}

QString SimDevice::tvWallReply(int o) const
{
    const SimWallCell &c = m_state.wall.at(o);
    QString numbers;
    if (c.placed) {
        numbers = QStringLiteral("1 %1 %2 %3 %4 %5 %6 %7 %8 %9")
                      .arg(c.wall)
                      .arg(c.rows)
                      .arg(c.cols)
                      .arg(c.row)
                      .arg(c.col)
                      .arg(c.left)
                      .arg(c.right)
                      .arg(c.top)
                      .arg(c.bottom);
    } else {
        numbers = QStringLiteral("0 0 1 1 1 1 0 0 0 0");
    }
    return outTag(o, false) + QStringLiteral(" TVWALL ") + numbers;
}

QString SimDevice::outSignalReply(int o) const
{
    return outTag(o, true) + QStringLiteral(" OUT-SIGNAL @") + resolutionText(m_state.outSignal.at(o));
}

QString SimDevice::vkaReply(int o) const
{
    const int index = m_model.nosignaleachout ? o : 0;
    return outTag(o, true) + QStringLiteral(" VKA ") + m_state.outVka.at(index);
}

QString SimDevice::bindPortReply() const
{
    if (m_state.bindPorts.isEmpty())
        return QStringLiteral("SYS BIND-PORT OFF");
    QStringList items;
    for (int p : m_state.bindPorts)
        items << QString::number(p);
    return QStringLiteral("SYS BIND-PORT ") + items.join(u',') + QStringLiteral(" ON");
}

QString SimDevice::ipReply() const
{
    const SimNetwork &n = m_state.network;
    if (n.dhcp)
        return QStringLiteral("SYS IP DHCP");
    return QStringLiteral("SYS IP tcp,%1,%2,%3,%4").arg(n.ip, n.mask, n.gateway).arg(n.port);
}

QString SimDevice::lrAudioReply(int k) const
{
    const int index = m_state.videoSlots() + k;
    const QString tag = m_state.audioOutputs == 1 ? QStringLiteral("OUT") : outTag(k, false);
    return tag + QStringLiteral(" LRAUDIO IN") + QString::number(m_state.route.at(index));
}

QString SimDevice::mvReply(int o, const QString &keyword) const
{
    const SimMultiviewer &mv = m_state.mv.at(mvGroupOf(o));
    const QString tag = outTag(o, true) + u' ';
    if (keyword == QLatin1String("MV-ENABLE"))
        return tag + keyword + u' ' + onOff(mv.enabled);
    if (keyword == QLatin1String("MV-AUDIOSRC"))
        return tag + keyword + u' ' + mv.audioSource;
    const int w = keyword.right(1).toInt();
    const SimMvWindow &win = mv.windows[w];
    if (keyword.startsWith(QLatin1String("MV-SHOWWIN")))
        return tag + keyword + u' ' + onOff(win.show);
    if (keyword.startsWith(QLatin1String("LAYER-WIN")))
        return tag + keyword + u' ' + QString::number(win.layer);
    QStringList bytes;
    if (keyword.startsWith(QLatin1String("MV-VIEWWIN"))) {
        for (int v : win.view)
            bytes << hexByte(v >> 8) << hexByte(v);
    } else {
        for (int v : win.crop)
            bytes << hexByte(v);
    }
    return tag + keyword + u' ' + bytes.join(u' ');
}

// ---- dispatch ----

QStringList SimDevice::handleCommand(const QString &command)
{
    const QString text = command.simplified();
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2)
        return { errorReply(text) };
    const QString verb = words.at(0).toUpper();
    if (verb != QLatin1String("GET") && verb != QLatin1String("SET"))
        return { errorReply(text) };
    const bool set = verb == QLatin1String("SET");
    const QString target = words.at(1).toUpper();

    if (target == QLatin1String("SYS"))
        return handleSys(set, words, text);
    if (target == QLatin1String("PERIPH"))
        return handlePeriph(set, words, text);
    if (target.startsWith(QLatin1String("IN"))) {
        const QStringView number = QStringView(target).mid(2);
        const int i = number.isEmpty() ? 0 : parseNumber(number);
        if (i < 0)
            return { errorReply(text) };
        return handleIn(set, i, number.isEmpty(), words, text);
    }
    if (target.startsWith(QLatin1String("OUT"))) {
        const QStringView number = QStringView(target).mid(3);
        const int o = number.isEmpty() ? 0 : parseNumber(number);
        if (o < 0)
            return { errorReply(text) };
        return handleOut(set, o, number.isEmpty(), words, text);
    }
    return { errorReply(text) };
}

QStringList SimDevice::handleSys(bool set, const QStringList &words, const QString &command)
{
    SimState &s = m_state;
    if (words.size() < 3)
        return { errorReply(command) };
    const QString key = words.at(2).toUpper();
    const QStringList args = words.mid(3);
    const QString sys = QStringLiteral("SYS ");

    if (!set) {
        if (!args.isEmpty())
            return { errorReply(command) };
        if (key == QLatin1String("SIZE"))
            return { QStringLiteral("SYS SIZE %1 %2").arg(s.inputs).arg(s.outputs) };
        if (key == QLatin1String("ROUTE-MATRIX"))
            return { routeMatrixReply() };
        if (key == QLatin1String("VERSION"))
            return { sys + key + u' ' + s.version };
        if (key == QLatin1String("DEVNAME"))
            return { (sys + key + u' ' + s.deviceName).trimmed() };
        if (key == QLatin1String("FACTORYDEVNAME"))
            return { sys + key + u' ' + s.factoryName };
        if (key == QLatin1String("IP"))
            return { ipReply() };
        if (key == QLatin1String("SN"))
            return { sys + key + u' ' + s.serial };
        if (key == QLatin1String("PANEL-LOCK"))
            return { sys + key + u' ' + onOff(s.panelLock) };
        if (key == QLatin1String("IR"))
            return { sys + key + u' ' + onOff(s.ir) };
        if (key == QLatin1String("AUTOREPORT"))
            return { sys + key + u' ' + onOff(s.autoReport) };
        if (key == QLatin1String("BIND"))
            return { sys + key + u' ' + onOff(s.bind) };
        if (key == QLatin1String("BIND-PORT"))
            return { bindPortReply() };
        if (key == QLatin1String("BACKUP"))
            return { sys + key + u' ' + onOff(s.backup) };
        if (key == QLatin1String("BACKUP-PORT"))
            return { sys + key + u' ' + QString::number(s.backupPort) };
        return { errorReply(command) };
    }

    if (key == QLatin1String("DEVNAME")) {
        const QString name = restAfterWords(command, 3);
        if (name.size() > 64)
            return { errorReply(command) };
        s.deviceName = name;
        return { (sys + key + u' ' + s.deviceName).trimmed() };
    }
    if (args.isEmpty())
        return { errorReply(command) };
    bool ok = false;
    if (key == QLatin1String("PANEL-LOCK") || key == QLatin1String("IR") || key == QLatin1String("AUTOREPORT")
        || key == QLatin1String("BIND") || key == QLatin1String("BACKUP")) {
        const bool on = parseOnOff(args.at(0), &ok);
        if (!ok || args.size() != 1)
            return { errorReply(command) };
        bool &flag = key == QLatin1String("PANEL-LOCK") ? s.panelLock
            : key == QLatin1String("IR")                ? s.ir
            : key == QLatin1String("AUTOREPORT")        ? s.autoReport
            : key == QLatin1String("BIND")              ? s.bind
                                                        : s.backup;
        flag = on;
        return { sys + key + u' ' + onOff(flag) };
    }
    if (key == QLatin1String("BACKUP-PORT")) {
        const int n = parseNumber(args.at(0));
        if (n < 0 || n > s.inputs || args.size() != 1)
            return { errorReply(command) };
        s.backupPort = n;
        return { sys + key + u' ' + QString::number(n) };
    }
    if (key == QLatin1String("BIND-PORT")) {
        if (args.size() != 2)
            return { errorReply(command) };
        const bool on = parseOnOff(args.at(1), &ok);
        if (!ok)
            return { errorReply(command) };
        QList<int> pairs;
        for (const QString &item : args.at(0).split(u',')) {
            const int n = parseNumber(item);
            if (n < 1 || n > s.inputs)
                return { errorReply(command) };
            pairs << (((n - 1) | 1)); // odd input of the pair
        }
        for (int p : pairs) {
            if (on && !s.bindPorts.contains(p))
                s.bindPorts << p;
            if (!on)
                s.bindPorts.removeAll(p);
        }
        std::sort(s.bindPorts.begin(), s.bindPorts.end());
        return { bindPortReply() };
    }
    if (key == QLatin1String("LOAD-SCENE") || key == QLatin1String("SAVE-SCENE")) {
        const int n = parseNumber(args.at(0));
        if (n < 1 || n > m_model.presets || args.size() != 1)
            return { errorReply(command) };
        if (key == QLatin1String("SAVE-SCENE")) {
            s.scenes[n] = captureScene();
            return { sys + key + u' ' + QString::number(n) };
        }
        restoreScene(s.scenes.at(n));
        return { sys + key + u' ' + QString::number(n), routeMatrixReply() };
    }
    if (key == QLatin1String("RESET") || key == QLatin1String("RESTART")) {
        if (args.size() != 1 || args.at(0).toUpper() != QLatin1String("ALL"))
            return { errorReply(command) };
        if (key == QLatin1String("RESET"))
            factoryReset();
        return { sys + key + QStringLiteral(" ALL") };
    }
    return { errorReply(command) };
}

QStringList SimDevice::setRoute(int input, const QList<int> &outputs, bool all)
{
    QStringList items;
    for (int o : outputs) {
        m_state.route[o] = input;
        items << QString::number(o);
    }
    const QString tail = all ? QStringLiteral("ALL") : QStringLiteral("OUT") + items.join(u',');
    return { QStringLiteral("IN%1 VIDEO ").arg(input) + tail };
}

QStringList SimDevice::handleIn(bool set, int i, bool all, const QStringList &words, const QString &command)
{
    SimState &s = m_state;
    if (words.size() < 3)
        return { errorReply(command) };
    const QString key = words.at(2).toUpper();
    const QStringList args = words.mid(3);
    if (!all && (i < 1 || i > s.inputs) && !(key == QLatin1String("EDID") && i == 0))
        return { errorReply(command) };
    const QString tag = QStringLiteral("IN") + (all ? QString() : QString::number(i)) + u' ';

    if (key == QLatin1String("STATE") && !set && args.isEmpty())
        return { all ? inStateReply() : tag + QStringLiteral("STATE ") + QString::number(s.inState.at(i)) };
    if (all)
        return { errorReply(command) };

    if (!set && args.isEmpty()) {
        if (key == QLatin1String("IN-SIGNAL")) {
            const QString res = s.inState.at(i) == 0 ? QStringLiteral("NO-SIGNAL") : s.inSignal.at(i);
            return { tag + key + QStringLiteral(" @") + res };
        }
        if (key == QLatin1String("IN-TYPE"))
            return { tag + key + u' ' + s.inType.at(i) };
        if (key == QLatin1String("AUDIO"))
            return { tag + key + u' ' + s.inAudio.at(i) };
        if (key == QLatin1String("EDID-INDEX"))
            return { tag + key + u' ' + s.inEdidIndex.at(i) };
        return { errorReply(command) };
    }
    if (!set)
        return { errorReply(command) };

    if (key == QLatin1String("AUDIO") && args.size() == 1) {
        if (!optionAllowed(m_model.inputaudiotype, args.at(0)))
            return { errorReply(command) };
        s.inAudio[i] = args.at(0);
        return { tag + key + u' ' + s.inAudio.at(i) };
    }
    if (key == QLatin1String("EDID-INDEX") && args.size() == 1) {
        if (!optionAllowed(m_model.edidmode, args.at(0)))
            return { errorReply(command) };
        s.inEdidIndex[i] = args.at(0);
        return { tag + key + u' ' + s.inEdidIndex.at(i) };
    }
    if (key == QLatin1String("EDID") && args.size() == 17
        && args.at(0).toUpper().startsWith(QLatin1String("PART"))) {
        const int k = parseNumber(QStringView(args.at(0)).mid(4));
        if (k < 1 || k > 16)
            return { errorReply(command) };
        QByteArray part;
        for (int b = 1; b <= 16; ++b) {
            const int v = parseHexByte(args.at(b));
            if (v < 0)
                return { errorReply(command) };
            part.append(char(v));
        }
        // Input 0 addresses every input (models without an input choice).
        const int from = i == 0 ? 1 : i;
        const int to = i == 0 ? s.inputs : i;
        for (int n = from; n <= to; ++n)
            s.inUserEdid[n].replace((k - 1) * 16, 16, part);
        return { QStringLiteral("IN%1 EDID PART%2 OK").arg(i).arg(k) };
    }
    if (key == QLatin1String("VIDEO") && args.size() == 1) {
        const QString list = args.at(0).toUpper();
        QList<int> outputs;
        if (list == QLatin1String("ALL")) {
            for (int o = 1; o <= s.videoSlots(); ++o)
                outputs << o;
            return setRoute(i, outputs, true);
        }
        if (!list.startsWith(QLatin1String("OUT")))
            return { errorReply(command) };
        for (const QString &item : list.mid(3).split(u',')) {
            const int o = parseNumber(item);
            if (o < 1 || o > s.videoSlots())
                return { errorReply(command) };
            if (!outputs.contains(o))
                outputs << o;
        }
        return setRoute(i, outputs, false);
    }
    return { errorReply(command) };
}

QStringList SimDevice::handleOut(bool set, int o, bool all, const QStringList &words, const QString &command)
{
    SimState &s = m_state;
    if (words.size() < 3)
        return { errorReply(command) };
    const QString key = words.at(2).toUpper();
    const QStringList args = words.mid(3);

    if (key == QLatin1String("STATE") && !set && args.isEmpty()) {
        if (all)
            return { outStateReply() };
        if (o < 1 || o > s.videoSlots())
            return { errorReply(command) };
        return { outTag(o, false) + QStringLiteral(" STATE ") + QString::number(s.outState.at(o)) };
    }
    if (key == QLatin1String("LRAUDIO")) {
        if (s.audioOutputs == 0)
            return { errorReply(command) };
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
        const int i = arg.startsWith(QLatin1String("IN")) ? parseNumber(QStringView(arg).mid(2)) : -1;
        if (args.size() != 1 || i < 1 || i > s.inputs)
            return { errorReply(command) };
        s.route[s.videoSlots() + k] = i;
        return { lrAudioReply(k) };
    }
    if (key == QLatin1String("VKA")) {
        if (!all && (o < 1 || o > s.videoSlots()))
            return { errorReply(command) };
        if (!set) {
            if (!args.isEmpty())
                return { errorReply(command) };
            return { vkaReply(all ? 0 : o) };
        }
        if (args.size() != 1 || !optionAllowed(m_model.nosignal, args.at(0)))
            return { errorReply(command) };
        if (all || !m_model.nosignaleachout) {
            for (int n = 0; n <= s.videoSlots(); ++n)
                s.outVka[n] = args.at(0);
        } else {
            s.outVka[o] = args.at(0);
        }
        return { vkaReply(all ? 0 : o) };
    }
    if (key == QLatin1String("MVINPUT") && all) {
        if (set) {
            bool ok = false;
            const bool on = parseOnOff(args.value(0), &ok);
            if (!ok || args.size() != 1)
                return { errorReply(command) };
            s.mvInput = on;
        } else if (!args.isEmpty()) {
            return { errorReply(command) };
        }
        return { QStringLiteral("OUT MVINPUT ") + onOff(s.mvInput) };
    }
    if (key == QLatin1String("WALL-INTERFACE") && all) {
        if (set) {
            if (args.size() != 3)
                return { errorReply(command) };
            int v[3];
            for (int n = 0; n < 3; ++n) {
                v[n] = parseNumber(args.at(n));
                if (v[n] < 0)
                    return { errorReply(command) };
            }
            std::copy(v, v + 3, s.wallInterface);
        } else if (!args.isEmpty()) {
            return { errorReply(command) };
        }
        return { QStringLiteral("OUT WALL-INTERFACE %1 %2 %3")
                     .arg(s.wallInterface[0])
                     .arg(s.wallInterface[1])
                     .arg(s.wallInterface[2]) };
    }
    if (all || o < 1 || o > s.videoSlots())
        return { errorReply(command) };

    if (key.startsWith(QLatin1String("MV-")) || key.startsWith(QLatin1String("LAYER-WIN")))
        return handleMv(set, o, key, args, command);
    if (key == QLatin1String("TVWALL") || key == QLatin1String("BEZEL"))
        return handleWall(set, o, key, args, command);

    const QString tag = outTag(o, true) + u' ';
    if (key == QLatin1String("EDID") && !set && args.isEmpty()) {
        // Only a connected display answers; otherwise the request goes unanswered.
        if (o > s.outputs || s.outState.at(o) == 0)
            return {};
        const QByteArray edid = displayEdid(o);
        QStringList replies;
        for (int k = 1; k <= 16; ++k) {
            QStringList bytes;
            for (int b = 0; b < 16; ++b)
                bytes << hexByte(quint8(edid.at((k - 1) * 16 + b)));
            replies << tag + QStringLiteral("EDID PART%1 ").arg(k) + bytes.join(u' ');
        }
        return replies;
    }

    struct Flag
    {
        const char *keyword;
        QList<bool> *values;
        bool allowed;
    };
    const Flag flags[] = {
        { "FREEZE", &s.freeze, m_model.mayoutputfreeze },
        { "BLACKMUTE", &s.blackMute, m_model.mayoutputblank },
        { "AUDIOMUTE", &s.audioMute, m_model.mayaudiomute },
    };
    for (const Flag &f : flags) {
        if (key != QLatin1String(f.keyword))
            continue;
        if (!f.allowed)
            return { errorReply(command) };
        if (set) {
            bool ok = false;
            const bool on = parseOnOff(args.value(0), &ok);
            if (!ok || args.size() != 1)
                return { errorReply(command) };
            (*f.values)[o] = on;
        } else if (!args.isEmpty()) {
            return { errorReply(command) };
        }
        return { tag + key + u' ' + onOff(f.values->at(o)) };
    }

    struct Setting
    {
        const char *keyword;
        QStringList *values;
        const OptionList *options;
    };
    const Setting settings[] = {
        { "OUT-SIGNAL", &s.outSignal, &m_model.outputresolution },
        { "MIRROR", &s.outMirror, &m_model.rotation },
        { "OUT-TYPE", &s.outType, &m_model.outputmode },
        { "TSP", &s.outTsp, &m_model.testpattern },
    };
    for (const Setting &st : settings) {
        if (key != QLatin1String(st.keyword))
            continue;
        if (set) {
            if (args.size() != 1 || !optionAllowed(*st.options, args.at(0)))
                return { errorReply(command) };
            (*st.values)[o] = args.at(0);
        } else if (!args.isEmpty()) {
            return { errorReply(command) };
        }
        if (key == QLatin1String("OUT-SIGNAL"))
            return { outSignalReply(o) };
        return { tag + key + u' ' + st.values->at(o) };
    }

    if (key == QLatin1String("RESO-USER")) {
        if (set) {
            const int h = parseNumber(args.value(0));
            const int v = parseNumber(args.value(1));
            if (args.size() != 2 || h < 1 || v < 1 || h > 8192 || v > 8192)
                return { errorReply(command) };
            s.userResoH[o] = h;
            s.userResoV[o] = v;
        } else if (!args.isEmpty()) {
            return { errorReply(command) };
        }
        return { tag + key + QStringLiteral(" %1 %2").arg(s.userResoH.at(o)).arg(s.userResoV.at(o)) };
    }
    return { errorReply(command) };
}

QStringList SimDevice::handleMv(
    bool set, int o, const QString &key, const QStringList &args, const QString &command)
{
    const int first = mvGroupOf(o);
    if (first == 0)
        return { errorReply(command) };
    SimMultiviewer &mv = m_state.mv[first];

    static const QRegularExpression windowKey(
        QStringLiteral("^(MV-SHOWWIN|LAYER-WIN|MV-VIEWWIN|MV-CROPWIN)([1-4])$"));
    const bool groupKey = key == QLatin1String("MV-ENABLE") || key == QLatin1String("MV-AUDIOSRC");
    const QRegularExpressionMatch m = windowKey.match(key);
    if (!groupKey && !m.hasMatch())
        return { errorReply(command) };
    if (!set) {
        if (!args.isEmpty())
            return { errorReply(command) };
        return { mvReply(o, key) };
    }

    bool ok = false;
    if (key == QLatin1String("MV-ENABLE")) {
        const bool on = parseOnOff(args.value(0), &ok);
        if (!ok || args.size() != 1)
            return { errorReply(command) };
        mv.enabled = on;
        // A group showing a multiviewer cannot be part of a video wall.
        if (on) {
            for (int n = first; n < first + 4; ++n)
                removeFromWall(n);
        }
        return { mvReply(o, key) };
    }
    if (key == QLatin1String("MV-AUDIOSRC")) {
        if (args.size() != 1 || !optionAllowed(m_model.mvaudio, args.at(0)))
            return { errorReply(command) };
        mv.audioSource = args.at(0);
        return { mvReply(o, key) };
    }
    const QString kind = m.captured(1);
    SimMvWindow &win = mv.windows[m.captured(2).toInt()];
    if (kind == QLatin1String("MV-SHOWWIN")) {
        const bool on = parseOnOff(args.value(0), &ok);
        if (!ok || args.size() != 1)
            return { errorReply(command) };
        win.show = on;
    } else if (kind == QLatin1String("LAYER-WIN")) {
        const int layer = parseNumber(args.value(0));
        if (args.size() != 1 || layer < 1 || layer > 4)
            return { errorReply(command) };
        win.layer = layer;
    } else {
        const int count = kind == QLatin1String("MV-VIEWWIN") ? 8 : 4;
        if (args.size() != count)
            return { errorReply(command) };
        QList<int> bytes;
        for (const QString &a : args) {
            const int v = parseHexByte(a);
            if (v < 0)
                return { errorReply(command) };
            bytes << v;
        }
        for (int n = 0; n < 4; ++n) {
            if (count == 8)
                win.view[n] = bytes.at(2 * n) * 256 + bytes.at(2 * n + 1);
            else
                win.crop[n] = bytes.at(n);
        }
    }
    return { mvReply(o, key) };
}

void SimDevice::removeFromWall(int output)
{
    if (output >= 1 && output < m_state.wall.size())
        m_state.wall[output] = SimWallCell {};
}

bool SimDevice::placeInWall(int o, const QList<int> &n)
{
    SimState &s = m_state;
    const int wall = n.at(1), rows = n.at(2), cols = n.at(3), row = n.at(4), col = n.at(5);
    if (wall < 1 || wall > kWallSlots || rows < 1 || cols < 1 || row < 1 || col < 1 || row > rows
        || col > cols || rows * cols < 2 || rows * cols > s.outputs)
        return false;
    const int first = mvGroupOf(o);
    if (first != 0 && s.mv.at(first).enabled)
        return false;
    // Keep the table consistent: a wall has one geometry and one output per cell.
    for (int other = 1; other <= s.outputs; ++other) {
        const SimWallCell &c = s.wall.at(other);
        if (other == o || !c.placed || c.wall != wall)
            continue;
        if (c.rows != rows || c.cols != cols || (c.row == row && c.col == col))
            removeFromWall(other);
    }
    SimWallCell &cell = s.wall[o];
    cell = SimWallCell { true, wall, rows, cols, row, col, std::clamp(n.at(6), 0, 255),
        std::clamp(n.at(7), 0, 255), std::clamp(n.at(8), 0, 255), std::clamp(n.at(9), 0, 255) };
    return true;
}

QStringList SimDevice::handleWall(
    bool set, int o, const QString &key, const QStringList &args, const QString &command)
{
    SimState &s = m_state;
    if (o > s.outputs)
        return { errorReply(command) };
    if (!set) {
        if (!args.isEmpty())
            return { errorReply(command) };
        if (key == QLatin1String("TVWALL"))
            return { tvWallReply(o) };
        const SimWallCell &c = s.wall.at(o);
        return { outTag(o, false)
            + QStringLiteral(" BEZEL %1 %2 %3 %4").arg(c.left).arg(c.right).arg(c.top).arg(c.bottom) };
    }
    QList<int> numbers;
    for (const QString &a : args) {
        const int v = parseNumber(a);
        if (v < 0)
            return { errorReply(command) };
        numbers << v;
    }
    if (key == QLatin1String("BEZEL")) {
        SimWallCell &c = s.wall[o];
        if (numbers.size() != 4 || !c.placed)
            return { errorReply(command) };
        c.left = std::min(numbers.at(0), 255);
        c.right = std::min(numbers.at(1), 255);
        c.top = std::min(numbers.at(2), 255);
        c.bottom = std::min(numbers.at(3), 255);
        return { outTag(o, false)
            + QStringLiteral(" BEZEL %1 %2 %3 %4").arg(c.left).arg(c.right).arg(c.top).arg(c.bottom) };
    }
    if (numbers.size() < 10 || numbers.size() > 11)
        return { errorReply(command) };
    // An invalid placement leaves the output as it was; the reply shows what holds.
    if (numbers.at(0) == 0)
        removeFromWall(o);
    else
        placeInWall(o, numbers);
    if (numbers.size() == 11 && numbers.at(10) >= 1 && numbers.at(10) <= s.inputs)
        s.route[o] = numbers.at(10);
    return { tvWallReply(o) };
}

QStringList SimDevice::handlePeriph(bool set, const QStringList &words, const QString &command)
{
    if (words.size() < 3)
        return { errorReply(command) };
    const QString key = words.at(2).toUpper();
    if (key.startsWith(QLatin1String("RELAY"))) {
        const int n = parseNumber(QStringView(key).mid(5));
        if (n < 1 || n > relayCount())
            return { errorReply(command) };
        if (set) {
            const QString v = words.value(3).toUpper();
            if (words.size() != 4)
                return { errorReply(command) };
            if (v == QLatin1String("1") || v == QLatin1String("ON"))
                m_state.relay[n] = true;
            else if (v == QLatin1String("0") || v == QLatin1String("OFF"))
                m_state.relay[n] = false;
            else
                return { errorReply(command) };
        } else if (words.size() != 3) {
            return { errorReply(command) };
        }
        return { QStringLiteral("PERIPH RELAY%1 ").arg(n) + onOff(m_state.relay.at(n)) };
    }
    if (key == QLatin1String("RS232") && set && words.size() >= 5) {
        const int speed = parseNumber(words.at(4));
        if (speed <= 0)
            return { errorReply(command) };
        // The data is everything after the speed, escapes still as written.
        const QString data = restAfterWords(command, 5);
        m_state.serialLog << QStringLiteral("%1 %2").arg(speed).arg(data);
        return { QStringLiteral("PERIPH RS232 %1 %2").arg(words.at(3)).arg(speed) };
    }
    return { errorReply(command) };
}

// ---- front panel ----

QStringList SimDevice::panelRoute(int input, const QList<int> &outputs)
{
    if (input < 1 || input > m_state.inputs || outputs.isEmpty())
        return {};
    for (int o : outputs) {
        if (o < 1 || o > m_state.videoSlots())
            return {};
    }
    return setRoute(input, outputs, false);
}

QStringList SimDevice::panelSignal(int input, int wireValue)
{
    if (input < 1 || input > m_state.inputs || wireValue < 0 || wireValue > 2)
        return {};
    m_state.inState[input] = wireValue;
    return { inStateReply() };
}

QStringList SimDevice::panelDisplay(int output, bool connected)
{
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
    return { QStringLiteral("SYS SAVE-SCENE %1").arg(scene) };
}

QStringList SimDevice::panelRelay(int relay, bool closed)
{
    if (relay < 1 || relay > relayCount())
        return {};
    m_state.relay[relay] = closed;
    return { QStringLiteral("PERIPH RELAY%1 ").arg(relay) + onOff(closed) };
}

QByteArray SimDevice::displayEdid(int output) const
{
    return SimEdid::displayEdid(QStringLiteral("SIM DISPLAY%1").arg(output), output);
}

} // namespace qk
