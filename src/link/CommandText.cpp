/*
 * Builds the command texts of the device's line protocol, one QString per command, except
 * SetSysBindPorts, which returns a list. The "!" and CR framing is added later by
 * CommandSender::SendCommands. Inputs and outputs appear as "IN<n>" and "OUT<n>" with decimal
 * numbers. Window geometry and crop values are written as two-digit hex bytes separated by spaces.
 */
#include "link/CommandText.h"

#include "base/TextNumbers.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QString n(int value)
{
    return QString::number(value);
}

QString in(int i)
{
    // For example, in(3) gives "IN3", and out(2) gives "OUT2".
    return u"IN"_s + n(i);
}

QString out(int o)
{
    return u"OUT"_s + n(o);
}

QString hexByte(int value)
{
    // Only the low eight bits are kept: 300 becomes 44 (0x2C), and -1 becomes 255.
    return HexPad(value & 0xFF, 2);
}

} // namespace

QString CommandText::onOff(bool on)
{
    return on ? u"ON"_s : u"OFF"_s;
}

QString CommandText::HexWord(int value)
{
    // High byte first, each byte followed by a space. 1920 gives the bytes 7 and 128, as "07 80 ",
    // with a trailing space that callers must trim.
    return hexByte(value / 256) + u' ' + hexByte(value) + u' ';
}

// ---- system ----

QString CommandText::GetSysSize()
{
    return u"GET SYS SIZE"_s;
}
QString CommandText::GetSysRouteMatrix()
{
    return u"GET SYS ROUTE-MATRIX"_s;
}
QString CommandText::GetSysVersion()
{
    return u"GET SYS VERSION"_s;
}
QString CommandText::GetSysDevName()
{
    return u"GET SYS DEVNAME"_s;
}
QString CommandText::SetSysDevName(const QString &name)
{
    return u"SET SYS DEVNAME "_s + name;
}
QString CommandText::GetSysFactoryDevName()
{
    return u"GET SYS FACTORYDEVNAME"_s;
}
QString CommandText::GetSysIp()
{
    return u"GET SYS IP"_s;
}
QString CommandText::GetSysSn()
{
    return u"GET SYS SN"_s;
}
QString CommandText::GetSysPanelLock()
{
    return u"GET SYS PANEL-LOCK"_s;
}
QString CommandText::SetSysPanelLock(bool on)
{
    return u"SET SYS PANEL-LOCK "_s + onOff(on);
}
QString CommandText::GetSysIr()
{
    return u"GET SYS IR"_s;
}
QString CommandText::SetSysIr(bool on)
{
    return u"SET SYS IR "_s + onOff(on);
}
QString CommandText::SetSysResetAll()
{
    return u"SET SYS RESET ALL"_s;
}
QString CommandText::SetSysRestartAll()
{
    return u"SET SYS RESTART ALL"_s;
}
QString CommandText::SetSysLoadScene(int s)
{
    return u"SET SYS LOAD-SCENE "_s + n(s);
}
QString CommandText::SetSysSaveScene(int s)
{
    return u"SET SYS SAVE-SCENE "_s + n(s);
}
QString CommandText::GetSysBind()
{
    return u"GET SYS BIND"_s;
}
QString CommandText::SetSysBind(bool on)
{
    return u"SET SYS BIND "_s + onOff(on);
}
QString CommandText::GetSysBindPort()
{
    return u"GET SYS BIND-PORT"_s;
}

QString CommandText::SetSysBindPort(const QString &list, bool on)
{
    // list is passed as given; SetSysBindPorts hands it comma-separated input numbers.
    return u"SET SYS BIND-PORT "_s + list + u' ' + onOff(on);
}

QStringList CommandText::SetSysBindPorts(const QList<int> &bindPorts, int inputCount)
{
    QStringList onList;
    QStringList offList;
    // Only whole pairs: the last input of an odd count has no partner to bind.
    for (int i = 1; i + 1 <= inputCount; i += 2)
        (bindPorts.contains(i) ? onList : offList).append(n(i));
    QStringList commands;
    // The OFF command comes before the ON command. For bindPorts {3} and inputCount 4 this gives
    // "SET SYS BIND-PORT 1 OFF", then "SET SYS BIND-PORT 3 ON". A count under 2 gives no commands.
    if (!offList.isEmpty())
        commands.append(SetSysBindPort(offList.join(u','), false));
    if (!onList.isEmpty())
        commands.append(SetSysBindPort(onList.join(u','), true));
    return commands;
}

QString CommandText::GetSysBackup()
{
    return u"GET SYS BACKUP"_s;
}
QString CommandText::SetSysBackup(bool on)
{
    return u"SET SYS BACKUP "_s + onOff(on);
}
QString CommandText::GetSysBackupPort()
{
    return u"GET SYS BACKUP-PORT"_s;
}
QString CommandText::SetSysBackupPort(int i)
{
    return u"SET SYS BACKUP-PORT "_s + n(i);
}

// ---- inputs ----

QString CommandText::GetInState()
{
    return u"GET IN STATE"_s;
}
QString CommandText::GetInSignal(int i)
{
    return u"GET "_s + in(i) + u" IN-SIGNAL"_s;
}
QString CommandText::GetInAudio(int i)
{
    return u"GET "_s + in(i) + u" AUDIO"_s;
}
QString CommandText::SetInAudio(int i, const QString &mode)
{
    return u"SET "_s + in(i) + u" AUDIO "_s + mode;
}
QString CommandText::GetInEdidIndex(int i)
{
    return u"GET "_s + in(i) + u" EDID-INDEX"_s;
}
QString CommandText::SetInEdidIndex(int i, int k)
{
    return u"SET "_s + in(i) + u" EDID-INDEX "_s + n(k);
}

QString CommandText::SetInEdidPart(int i, int k, const QString &bytes)
{
    // The part number follows "PART" with no space: input 2, part 3 gives "SET IN2 EDID PART3 "
    // followed by bytes.
    return u"SET "_s + in(i) + u" EDID PART"_s + n(k) + u' ' + bytes;
}

QString CommandText::SetInVideoOut(int i, const QString &outputList)
{
    // outputList is appended directly after "OUT" with no space between them.
    return u"SET "_s + in(i) + u" VIDEO OUT"_s + outputList;
}

// ---- outputs ----

QString CommandText::GetOutState()
{
    return u"GET OUT STATE"_s;
}
QString CommandText::GetOutSignal(int o)
{
    return u"GET "_s + out(o) + u" OUT-SIGNAL"_s;
}
QString CommandText::SetOutSignal(int o, const QString &mode)
{
    return u"SET "_s + out(o) + u" OUT-SIGNAL "_s + mode;
}
QString CommandText::GetOutResoUser(int o)
{
    return u"GET "_s + out(o) + u" RESO-USER"_s;
}
QString CommandText::SetOutResoUser(int o, const QString &value)
{
    return u"SET "_s + out(o) + u" RESO-USER "_s + value;
}
QString CommandText::GetOutMirror(int o)
{
    return u"GET "_s + out(o) + u" MIRROR"_s;
}
QString CommandText::SetOutMirror(int o, const QString &mode)
{
    return u"SET "_s + out(o) + u" MIRROR "_s + mode;
}
QString CommandText::GetOutType(int o)
{
    return u"GET "_s + out(o) + u" OUT-TYPE"_s;
}
QString CommandText::SetOutType(int o, const QString &mode)
{
    return u"SET "_s + out(o) + u" OUT-TYPE "_s + mode;
}

QString CommandText::GetOutVka(int o)
{
    // o == 0 drops the output number: "GET OUT VKA" instead of "GET OUT0 VKA".
    return o == 0 ? u"GET OUT VKA"_s : u"GET "_s + out(o) + u" VKA"_s;
}

QString CommandText::SetOutVka(int o, const QString &value)
{
    return (o == 0 ? u"SET OUT VKA "_s : u"SET "_s + out(o) + u" VKA "_s) + value;
}

QString CommandText::GetOutTsp(int o)
{
    return u"GET "_s + out(o) + u" TSP"_s;
}
QString CommandText::SetOutTsp(int o, const QString &k)
{
    return u"SET "_s + out(o) + u" TSP "_s + k;
}
QString CommandText::SetOutFreeze(int o, bool on)
{
    return u"SET "_s + out(o) + u" FREEZE "_s + onOff(on);
}
QString CommandText::SetOutBlackMute(int o, bool on)
{
    return u"SET "_s + out(o) + u" BLACKMUTE "_s + onOff(on);
}
QString CommandText::SetOutAudioMute(int o, bool on)
{
    return u"SET "_s + out(o) + u" AUDIOMUTE "_s + onOff(on);
}
QString CommandText::GetOutLrAudio()
{
    return u"GET OUT LRAUDIO"_s;
}
QString CommandText::SetOutLrAudio(int i)
{
    return u"SET OUT LRAUDIO "_s + in(i);
}
QString CommandText::GetOutTvWall(int o)
{
    return u"GET "_s + out(o) + u" TVWALL"_s;
}

QString CommandText::SetOutTvWall(int o, const QList<int> &numbers)
{
    QStringList words;
    for (int value : numbers)
        words.append(n(value));
    // An empty list still leaves the space after "TVWALL".
    return u"SET "_s + out(o) + u" TVWALL "_s + words.join(u' ');
}

QString CommandText::SetOutTvWallRemove(int o, int input)
{
    // Sends a fixed list of ten numbers with input as the eleventh and last.
    return SetOutTvWall(o, { 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, input });
}

QString CommandText::SetOutWallInterface(int a, int b, int c)
{
    return u"SET OUT WALL-INTERFACE "_s + n(a) + u' ' + n(b) + u' ' + n(c);
}

QString CommandText::GetOutMvEnable(int o)
{
    return u"GET "_s + out(o) + u" MV-ENABLE"_s;
}
QString CommandText::SetOutMvEnable(int o, bool on)
{
    return u"SET "_s + out(o) + u" MV-ENABLE "_s + onOff(on);
}
QString CommandText::GetOutMvAudioSrc(int o)
{
    return u"GET "_s + out(o) + u" MV-AUDIOSRC"_s;
}

QString CommandText::SetOutMvAudioSrc(int o, const QString &value)
{
    return u"SET "_s + out(o) + u" MV-AUDIOSRC "_s + value;
}

QString CommandText::GetOutMvShowWin(int o, int w)
{
    return u"GET "_s + out(o) + u" MV-SHOWWIN"_s + n(w);
}

QString CommandText::SetOutMvShowWin(int o, int w, bool on)
{
    return u"SET "_s + out(o) + u" MV-SHOWWIN"_s + n(w) + u' ' + onOff(on);
}

QString CommandText::SetOutMvShowWinOfOutput(int o, bool on)
{
    // The window number cycles 1 to 4 with the output: output 1 gives 1, 4 gives 4, 5 gives 1 and
    // 6 gives 2.
    return SetOutMvShowWin(o, (o - 1) % 4 + 1, on);
}

QString CommandText::GetOutLayerWin(int o, int w)
{
    return u"GET "_s + out(o) + u" LAYER-WIN"_s + n(w);
}

QString CommandText::SetOutLayerWin(int o, int w, int layer)
{
    return u"SET "_s + out(o) + u" LAYER-WIN"_s + n(w) + u' ' + n(layer);
}

QString CommandText::GetOutMvViewWin(int o, int w)
{
    return u"GET "_s + out(o) + u" MV-VIEWWIN"_s + n(w);
}

QString CommandText::SetOutMvViewWin(int o, int w, int x, int y, int width, int height)
{
    const QString words = HexWord(x) + HexWord(y) + HexWord(width) + HexWord(height);
    // chopped(1) removes the trailing space of the last HexWord. x 0, y 0, width 1920 and height
    // 1080 give "00 00 00 00 07 80 04 38".
    return u"SET "_s + out(o) + u" MV-VIEWWIN"_s + n(w) + u' ' + words.chopped(1);
}

QString CommandText::GetOutMvCropWin(int o, int w)
{
    return u"GET "_s + out(o) + u" MV-CROPWIN"_s + n(w);
}

QString CommandText::SetOutMvCropWin(int o, int w, int cx, int cy, int clx, int cly)
{
    // Each crop value goes out as a single masked byte, so a value above 255 keeps only its low
    // eight bits.
    return u"SET "_s + out(o) + u" MV-CROPWIN"_s + n(w) + u' ' + hexByte(cx) + u' ' + hexByte(cy) + u' '
        + hexByte(clx) + u' ' + hexByte(cly);
}

QString CommandText::GetOutMvInput()
{
    return u"GET OUT MVINPUT"_s;
}
QString CommandText::SetOutMvInput(bool on)
{
    return u"SET OUT MVINPUT "_s + onOff(on);
}
QString CommandText::GetOutEdid(int o)
{
    return u"GET "_s + out(o) + u" EDID"_s;
}

// ---- peripherals ----

QString CommandText::GetPeriphRelay(int r)
{
    return u"GET PERIPH RELAY"_s + n(r);
}

QString CommandText::SetPeriphRelay(int r, bool closed)
{
    // closed sends 1 and open sends 0.
    return u"SET PERIPH RELAY"_s + n(r) + (closed ? u" 1"_s : u" 0"_s);
}

QString CommandText::SetPeriphRs232(const QString &settings, const QString &data)
{
    QString escaped;
    escaped.reserve(data.size());
    // "!" and CR end a command, and "|" splits one in SendCommands, so those characters (and LF)
    // are sent as \x escapes. Without this, payload data would cut the command short or split it
    // in two. Every other character, including a backslash, is copied unchanged.
    for (QChar c : data) {
        switch (c.unicode()) {
        case '!':
            escaped += u"\\x21"_s;
            break;
        case '|':
            escaped += u"\\x7C"_s;
            break;
        case '\r':
            escaped += u"\\x0D"_s;
            break;
        case '\n':
            escaped += u"\\x0A"_s;
            break;
        default:
            escaped += c;
        }
    }
    return u"SET PERIPH RS232 0 "_s + settings + u' ' + escaped;
}

} // namespace qk
