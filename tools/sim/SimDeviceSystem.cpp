// GET/SET SYS: identity, system switches, network, bound inputs and presets.

#include "SimDevice.h"

#include "SimSettingTable.h"
#include "SimText.h"

#include <algorithm>

namespace qk {

using namespace Qt::StringLiterals;
using namespace simtext;

namespace {

// These are the plain on/off SYS keywords. Each entry points at the SimState member that GET reads
// and SET writes through findByKeyword, so a row added here works for both without other code.
const SimOnOffSetting<SimState> kSysSwitches[] = {
    { u"PANEL-LOCK"_s, &SimState::panelLock },
    { u"IR"_s, &SimState::ir },
    { u"AUTOREPORT"_s, &SimState::autoReport },
    { u"BIND"_s, &SimState::bind },
    { u"BACKUP"_s, &SimState::backup },
};

} // namespace

// Lists bound pairs by their odd input, joined with commas in bindPorts order, which setBindPorts
// keeps sorted. For example, {1,3} gives "SYS BIND-PORT 1,3 ON", and no bound pair gives OFF.
QString SimDevice::bindPortReply() const
{
    if (m_state.bindPorts.isEmpty())
        return u"SYS BIND-PORT OFF"_s;
    QStringList items;
    for (int p : m_state.bindPorts)
        items << QString::number(p);
    return u"SYS BIND-PORT "_s + items.join(u',') + u" ON"_s;
}

QString SimDevice::ipReply() const
{
    const SimNetwork &n = m_state.network;
    if (n.dhcp)
        return u"SYS IP DHCP"_s;
    // With static addressing the reply is "SYS IP tcp,ip,mask,gateway,port". The three strings go
    // in one arg() call and the integer port goes in a second.
    return u"SYS IP tcp,%1,%2,%3,%4"_s.arg(n.ip, n.mask, n.gateway).arg(n.port);
}

// words.at(2) is the keyword and everything after it becomes args. GET takes no arguments, and a
// keyword that sysReply does not know (empty reply) becomes an error reply.
QStringList SimDevice::handleSys(bool set, const QStringList &words, const QString &command)
{
    if (words.size() < 3)
        return { errorReply(command) };
    const QString key = words.at(2).toUpper();
    const QStringList args = words.mid(3);
    if (set)
        return setSys(key, args, command);
    if (!args.isEmpty())
        return { errorReply(command) };
    const QString reply = sysReply(key);
    return { reply.isEmpty() ? errorReply(command) : reply };
}

// Reply to GET SYS `key`; empty for a keyword the device does not know.
QString SimDevice::sysReply(const QString &key) const
{
    const SimState &s = m_state;
    const QString sys = u"SYS "_s;
    if (const auto *setting = findByKeyword(kSysSwitches, key))
        return sys + key + u' ' + onOff(s.*setting->value);
    if (key == u"SIZE"_s)
        return u"SYS SIZE %1 %2"_s.arg(s.inputs).arg(s.outputs);
    if (key == u"ROUTE-MATRIX"_s)
        return routeMatrixReply();
    if (key == u"VERSION"_s)
        return sys + key + u' ' + s.version;
    // trimmed() drops the trailing blank when the device name is empty, so the reply is then just
    // "SYS DEVNAME".
    if (key == u"DEVNAME"_s)
        return (sys + key + u' ' + s.deviceName).trimmed();
    if (key == u"FACTORYDEVNAME"_s)
        return sys + key + u' ' + s.factoryName;
    if (key == u"IP"_s)
        return ipReply();
    if (key == u"SN"_s)
        return sys + key + u' ' + s.serial;
    if (key == u"BIND-PORT"_s)
        return bindPortReply();
    if (key == u"BACKUP-PORT"_s)
        return sys + key + u' ' + QString::number(s.backupPort);
    return {};
}

// Most successful SETs answer with the same text a GET of the key would give, by calling sysReply
// after the change. Scenes, RESET and RESTART instead echo the command form.
QStringList SimDevice::setSys(const QString &key, const QStringList &args, const QString &command)
{
    SimState &s = m_state;
    const QString sys = u"SYS "_s;
    if (key == u"DEVNAME"_s) {
        // The name may hold spaces; an empty one is allowed.
        const QString name = restAfterWords(command, 3);
        if (name.size() > 64)
            return { errorReply(command) };
        s.deviceName = name;
        return { sysReply(key) };
    }
    // DEVNAME is handled above because an empty name is valid there. Every other key needs at
    // least one argument, which also makes args.at(0) below valid.
    if (args.isEmpty())
        return { errorReply(command) };
    if (const auto *setting = findByKeyword(kSysSwitches, key)) {
        // getOrSetOnOff is called in set mode and writes through the member pointer from the
        // table; a false return turns into an error reply.
        if (!getOrSetOnOff(true, args, s.*setting->value))
            return { errorReply(command) };
        return { sysReply(key) };
    }
    if (key == u"BACKUP-PORT"_s) {
        const int n = parseNumber(args.at(0));
        // Zero is accepted as well as 1..inputs. The argument count is checked here, after
        // args.at(0) has already been parsed.
        if (n < 0 || n > s.inputs || args.size() != 1)
            return { errorReply(command) };
        s.backupPort = n;
        return { sysReply(key) };
    }
    if (key == u"BIND-PORT"_s)
        return setBindPorts(args, command);
    if (key == u"LOAD-SCENE"_s || key == u"SAVE-SCENE"_s) {
        const int n = parseNumber(args.at(0));
        // Scene numbers run from 1 to m_model.presets, the catalogue model's count, not a value
        // held in the state.
        if (n < 1 || n > m_model.presets || args.size() != 1)
            return { errorReply(command) };
        if (key == u"SAVE-SCENE"_s) {
            // SAVE answers with one line. LOAD answers with two: the echo, then the route matrix
            // as it stands after restoreScene.
            s.scenes[n] = captureScene();
            return { sys + key + u' ' + QString::number(n) };
        }
        restoreScene(s.scenes.at(n));
        return { sys + key + u' ' + QString::number(n), routeMatrixReply() };
    }
    if (key == u"RESET"_s || key == u"RESTART"_s) {
        // Both keys need the single word ALL in any case. Only RESET changes state, through
        // factoryReset; RESTART only answers.
        if (args.size() != 1 || args.at(0).toUpper() != u"ALL"_s)
            return { errorReply(command) };
        if (key == u"RESET"_s)
            factoryReset();
        return { sys + key + u" ALL"_s };
    }
    return { errorReply(command) };
}

// SET SYS BIND-PORT <inputs,...> ON|OFF binds or frees the pairs of inputs named.
QStringList SimDevice::setBindPorts(const QStringList &args, const QString &command)
{
    SimState &s = m_state;
    // There must be exactly two arguments: the comma list of inputs and the on/off word.
    if (args.size() != 2)
        return { errorReply(command) };
    bool ok = false;
    const bool on = parseOnOff(args.at(1), &ok);
    if (!ok)
        return { errorReply(command) };
    QList<int> pairs;
    // Every item is validated before bindPorts is touched, so one bad number in the list leaves
    // all bindings unchanged.
    for (const QString &item : args.at(0).split(u',')) {
        const int n = parseNumber(item);
        if (n < 1 || n > s.inputs)
            return { errorReply(command) };
        // Inputs pair as 1-2, 3-4 and so on. Inputs 1 and 2 both give 1, and inputs 3 and 4 both
        // give 3.
        pairs << ((n - 1) | 1); // odd input of the pair
    }
    for (int p : pairs) {
        // The contains check keeps a pair out of the list twice when it is named twice or is
        // already bound. removeAll frees a pair whether or not it was bound.
        if (on && !s.bindPorts.contains(p))
            s.bindPorts << p;
        if (!on)
            s.bindPorts.removeAll(p);
    }
    // Sorting keeps the bindPortReply list ascending, whatever order the command named the inputs
    // in.
    std::sort(s.bindPorts.begin(), s.bindPorts.end());
    return { bindPortReply() };
}

} // namespace qk
