#include "link/ReplyParser.h"

#include "base/AnsiCodec.h"
#include "base/ListHelpers.h"
#include "base/Lists.h"
#include "base/LogCategories.h"
#include "base/TextNumbers.h"
#include "config/OptionList.h"
#include "link/DeviceState.h"
#include "link/Link.h"
#include "link/LinkParameters.h"
#include "link/ReplyWords.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// Largest cell index a wall's outputs text is grown to; a device wall has at most
// 128 x 128 cells.
constexpr qsizetype kMaxWallCells = 128 * 128;
// EDID texts beyond this length are not appended to (a read has 16 parts of 16 bytes).
constexpr qsizetype kMaxEdidText = 16 * 1024;

// The reply line of a raw reply: text after the last line break (an echo, a stray line
// end or noise stands before it), without surrounding blanks.
QStringView CleanReply(QStringView raw)
{
    for (qsizetype i = raw.size() - 1; i >= 0; --i) {
        if (raw[i] == u'\r' || raw[i] == u'\n') {
            QStringView after = raw.sliced(i + 1);
            while (!after.isEmpty() && after.back() == u' ')
                after.chop(1);
            return after;
        }
    }
    return ReplyWords::trimmed(raw);
}

QString OnOffCode(const QString &rest)
{
    return rest == u"OFF"_s ? u"0"_s : u"1"_s;
}

// Window number of a keyword such as MV-SHOWWIN3: 1..4, or 0 when keyword is not prefix + window.
int WindowOf(QStringView keyword, QStringView prefix)
{
    if (keyword.size() != prefix.size() + 1 || !keyword.startsWith(prefix))
        return 0;
    const char16_t last = keyword.back().unicode();
    return (last >= u'1' && last <= u'4') ? last - u'0' : 0;
}

} // namespace

ReplyParser::ReplyParser(DeviceState &state, LinkParameters &link, ReplyContext context, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_link(link)
    , m_context(std::move(context))
{ }

void ReplyParser::AttachTo(Link &link)
{
    link.setReplySink(this);
    connect(this, &ReplyParser::replyEchoed, &link, [&link](const QString &line) {
        link.setExchangeLine(ExchangeLineWithReply(link.exchangeLine(), line));
        link.AppendExchangeLog(u"reply: "_s + line);
    });
}

QString ReplyParser::ExchangeLineWithReply(const QString &current, const QString &line)
{
    return current.right(100) + u" · "_s + line;
}

const DeviceModel &ReplyParser::model() const
{
    static const DeviceModel defaults;
    return m_context.selectedModel ? m_context.selectedModel() : defaults;
}

void ReplyParser::ParseReplies(QStringView received)
{
    QString &buffer = m_link.ReceiveBuffer;
    // The searches may resume where the last call stopped only if nobody has touched the
    // buffer since (opening the link empties it).
    if (buffer.size() != m_leftSize)
        m_bangScan = m_braceScan = m_closeScan = 0;
    m_pos = 0;
    buffer.append(received);
    while (nextFrame()) { }
    // What is left is at most kBufferLimit characters, so dropping the consumed front costs
    // no more than that per call.
    if (m_pos > 0) {
        buffer.remove(0, m_pos);
        m_bangScan = std::max<qsizetype>(0, m_bangScan - m_pos);
        m_braceScan = std::max<qsizetype>(0, m_braceScan - m_pos);
        m_closeScan = std::max<qsizetype>(0, m_closeScan - m_pos);
        m_pos = 0;
    }
    m_leftSize = buffer.size();
    if (m_routingChanged) {
        m_routingChanged = false;
        emit routingChanged();
    }
}

bool ReplyParser::setRoute(int o, int input)
{
    QList<int> &route = m_state.Route;
    if (o < 0 || o >= route.size())
        return false;
    if (route.at(o) != input) {
        route[o] = input;
        m_routingChanged = true;
    }
    return true;
}

// Takes the next frame off the buffer; false when the buffer holds no complete frame.
bool ReplyParser::nextFrame()
{
    const QString &buffer = m_link.ReceiveBuffer;
    const qsizetype size = buffer.size();
    if (m_pos >= size)
        return false;

    // Searches resume where the last one stopped, so a long partial text is not scanned
    // again on every receive event.
    qsizetype bang = buffer.indexOf(u'!', std::max(m_bangScan, m_pos));
    m_bangScan = bang < 0 ? size : bang;
    // A block start only matters when it comes before the terminator.
    const qsizetype braceLimit = bang < 0 ? size : bang;
    qsizetype brace = -1;
    for (qsizetype i = std::max(m_braceScan, m_pos); i + 1 < braceLimit; ++i) {
        if (buffer[i] == u'{' && buffer[i + 1] == u'{') {
            brace = i;
            break;
        }
    }
    // Without a block the next search starts at the terminator (or at a last lone "{").
    m_braceScan = brace >= 0 ? brace : std::max(m_pos, braceLimit - 1);

    if (bang < 0 && brace < 0) {
        if (size - m_pos > kBufferLimit)
            m_pos = size;
        return false;
    }

    m_link.ProbeOutstanding = false;

    if (brace >= 0) {
        const qsizetype close = buffer.indexOf(u"}}"_s, std::max(m_closeScan, brace + 2));
        if (close < 0) {
            m_closeScan = std::max(brace + 2, size - 1);
            if (size - m_pos > kBufferLimit)
                m_pos = size;
            return false;
        }
        m_closeScan = 0;
        const QStringView block = QStringView(buffer).sliced(brace + 2, close - brace - 2);
        m_lastBinaryBlock = StringToAnsi(block);
        m_pos = close + 2;
        emit replyEchoed(u"{{binary %1 bytes}}"_s.arg(m_lastBinaryBlock.size()));
        return true;
    }

    const QStringView raw = QStringView(buffer).sliced(m_pos, bang - m_pos);
    // The terminator and the carriage return after it; a return that has not arrived yet
    // is cleaned off the next reply.
    m_pos = std::min(bang + 2, size);
    handleReply(CleanReply(raw));
    return true;
}

void ReplyParser::handleReply(QStringView line)
{
    bool echo = true;
    if (line.startsWith(u"IN")) {
        m_normalised.resize(0);
        if (line.startsWith(u"IN ")) {
            m_normalised.append(u"IN 0 ").append(line.sliced(3));
        } else {
            m_normalised.append(u"IN ").append(line.sliced(2));
        }
        echo = dispatch(m_normalised);
    } else if (line.startsWith(u"OUT")) {
        m_normalised.resize(0);
        if (line.startsWith(u"OUT ")) {
            m_normalised.append(u"OUT 0 ").append(line.sliced(4));
        } else if (line.size() > 3 && line[3].unicode() > u'9') {
            // Output numbers above 9 come as one byte: 48 + number. From output 80 on the byte
            // lies above 127 and was decoded to another character: the number is in the byte.
            m_normalised.append(u"OUT ")
                .append(QString::number(CharToAnsi(line[3]) - 48))
                .append(line.sliced(4));
        } else {
            m_normalised.append(u"OUT ").append(line.sliced(3));
        }
        echo = dispatch(m_normalised);
    } else {
        echo = dispatch(line);
    }
    if (echo)
        emit replyEchoed(line.toString());
}

bool ReplyParser::dispatch(QStringView normalised)
{
    qCDebug(lcParser) << "reply" << normalised;
    ReplyWords words(normalised);
    const QStringView first = words.take();
    bool echo = true;
    if (first == u"SYS")
        systemReply(words, echo);
    else if (first == u"IN")
        inputReply(words);
    else if (first == u"OUT")
        outputReply(words);
    else if (first == u"PERIPH")
        peripheralReply(words);
    else
        qCDebug(lcParser) << "not recognised:" << normalised;
    return echo;
}

int ReplyParser::replyInput(ReplyWords &words) const
{
    const int i = words.takeInt();
    return (i >= 1 && i <= m_state.InputCount) ? i : 0;
}

// ---- system ----

void ReplyParser::systemReply(ReplyWords &words, bool &echo)
{
    DeviceState &s = m_state;
    const QStringView keyword = words.take();
    const QString rest = words.restText();
    const bool on = rest == u"ON"_s;

    if (keyword == u"ROUTE-MATRIX") {
        s.ReplyRoute = rest;
        for (int o = 1; o <= s.VideoOutputSlots() && !words.atEnd(); ++o)
            setRoute(o, replyInput(words));
    } else if (keyword == u"DEVNAME") {
        s.ReplyDevName = rest;
    } else if (keyword == u"FACTORYDEVNAME") {
        s.ReplyFactoryDevName = rest;
        echo = false;
    } else if (keyword == u"SN") {
        s.ReplySerial = rest;
    } else if (keyword == u"SIZE") {
        s.ReplySize = rest;
    } else if (keyword == u"VERSION") {
        s.ReplyVersion = rest;
        echo = false;
    } else if (keyword == u"IP") {
        s.ReplyIp = rest;
    } else if (keyword == u"PANEL-LOCK") {
        s.ReplyPanelLock = rest;
        s.PanelLockOn = on;
    } else if (keyword == u"IR") {
        s.ReplyIr = rest;
        s.IrOn = on;
    } else if (keyword == u"AUTOREPORT") {
        s.ReplyAutoReport = rest;
        s.AutoReportOn = on;
    } else if (keyword == u"BACKUP") {
        s.ReplyBackup = rest;
        s.BackupOn = on;
    } else if (keyword == u"BACKUP-PORT") {
        s.ReplyBackupPort = rest;
        s.BackupPort = ClampInt(0, s.InputCount, ReplyWords::number(rest));
    } else if (keyword == u"BIND") {
        s.ReplyBind = rest;
        s.BindOn = on;
    } else if (keyword == u"BIND-PORT") {
        s.ReplyBindPort = rest;
        const QStringView list = words.take();
        if (words.restText() == u"OFF"_s)
            return;
        s.BindPorts = MakeList1<int>(0);
        if (list.isEmpty() || list == u"ON" || list == u"OFF")
            return;
        for (const QStringView item : list.tokenize(u',')) {
            const int n = ReplyWords::number(item);
            if (n - 1 >= 0 && n - 1 <= s.InputCount - 1)
                FindOrAddInt(s.BindPorts, (n - 1) | 1);
        }
    }
}

// ---- inputs ----

void ReplyParser::routeReply(int input, ReplyWords &words)
{
    DeviceState &s = m_state;
    s.ReplyRoute = words.restText();
    const QStringView rest = words.rest();
    if (rest.startsWith(u"ALL")) {
        for (int o = 1; o <= s.VideoOutputSlots(); ++o)
            setRoute(o, input);
        return;
    }
    if (rest.size() <= 3)
        return;
    for (const QStringView item : rest.sliced(3).tokenize(u',')) {
        const int o = ReplyWords::number(item);
        if (o >= 1 && o <= s.VideoOutputSlots())
            setRoute(o, input);
    }
}

void ReplyParser::inputReply(ReplyWords &words)
{
    DeviceState &s = m_state;
    // 0 addresses all inputs; a number outside the device fills the slot only.
    const int number = words.takeInt();
    const bool outside = number != 0 && (number < 1 || number > s.InputCount);
    const int i = outside ? 0 : number;
    const QStringView keyword = words.take();

    if (keyword == u"VIDEO") {
        if (i != 0)
            routeReply(i, words);
        return;
    }

    const QString rest = words.restText();
    if (keyword == u"STATE") {
        s.ReplyInState = rest;
        if (outside)
            return;
        // The device's states 1 and 2 are stored the other way round.
        auto stateOf = [](int wire) {
            const int v = ClampInt(0, 2, wire);
            return v == 0 ? 0 : 3 - v;
        };
        if (i != 0) {
            if (!words.atEnd())
                ListSet(s.InState, i, stateOf(words.takeInt()));
            return;
        }
        for (int k = 1; k <= s.InputCount && !words.atEnd(); ++k)
            ListSet(s.InState, k, stateOf(words.takeInt()));
    } else if (keyword == u"EDID") {
        s.ReplyEdid = rest;
    } else if (i == 0) {
        return;
    } else if (keyword == u"IN-SIGNAL") {
        s.ReplyInSignal = rest;
        const bool none = rest == u"@0x0p0"_s || rest == u"@NO-SIGNAL"_s;
        ListSet(s.InSignal, i, none ? QString() : rest.mid(1));
    } else if (keyword == u"IN-TYPE") {
        s.ReplyInType = rest;
        ListSet(s.InType, i, rest);
    } else if (keyword == u"AUDIO") {
        s.ReplyAudio = rest;
        ListSet(s.InAudio, i, OptionKeyOf(model().inputaudiotype, rest));
    } else if (keyword == u"EDID-INDEX") {
        s.ReplyEdidIndex = rest;
        ListSet(s.InEdidIndex, i, OptionKeyOf(model().edidmode, rest));
    }
}

// ---- outputs ----

void ReplyParser::outputReply(ReplyWords &words)
{
    DeviceState &s = m_state;
    // 0 addresses all outputs; a number outside the video outputs fills the slot only.
    const int number = words.takeInt();
    const bool outside = number != 0 && (number < 1 || number > s.OutputCount);
    const int o = outside ? 0 : number;
    const QStringView keyword = words.take();
    const QString rest = words.restText();

    if (outside) {
        // The extra slots that complete the last group of four (10-12 of the 9-output model)
        // carry the windows of its multiviewer.
        if (number > s.OutputCount && number <= s.VideoOutputSlots()
            && multiviewerReply(keyword, number, words))
            return;
        fillSlotOnly(keyword, rest);
        return;
    }
    if (keyword == u"TVWALL") {
        tvWallReply(o, words);
        return;
    }
    if (keyword == u"EDID") {
        edidPartReply(words);
        return;
    }
    if (keyword == u"WALL-INTERFACE") {
        wallInterfaceReply(words);
        return;
    }

    if (keyword == u"STATE") {
        s.ReplyOutState = rest;
        if (o != 0) {
            ListSet(s.OutState, o, ClampInt(0, 1, words.takeInt()));
            return;
        }
        for (int k = 1; k <= s.VideoOutputSlots(); ++k)
            ListSet(s.OutState, k, ClampInt(0, 1, words.takeInt()));
    } else if (keyword == u"FREEZE") {
        s.ReplyFreeze = rest;
        ListSet(s.OutFreeze, o, OnOffCode(rest));
        s.ChangeCount |= 1;
    } else if (keyword == u"BLACKMUTE") {
        s.ReplyBlackMute = rest;
        ListSet(s.OutBlackMute, o, OnOffCode(rest));
        s.ChangeCount |= 1;
    } else if (keyword == u"AUDIOMUTE") {
        s.ReplyAudioMute = rest;
        ListSet(s.OutAudioMute, o, OnOffCode(rest));
    } else if (keyword == u"VKA") {
        s.ReplyVka = rest;
        const QString code = OptionKeyOf(model().nosignal, rest);
        if (o != 0) {
            ListSet(s.OutVka, o, code);
            return;
        }
        for (int k = 1; k <= s.VideoOutputSlots(); ++k)
            ListSet(s.OutVka, k, code);
    } else if (keyword == u"LRAUDIO") {
        // Every answer fills the slot, also one that names no input: a device whose audio
        // output nothing feeds answers IN0, and a read waiting for the slot must go on.
        s.ReplyLrAudio = rest;
        const QStringView source = QStringView(rest).mid(2);
        const int input = ReplyWords::number(source);
        // Input 0 routes nothing to the audio output; a text without a number says nothing.
        if (input < 0 || input > s.InputCount || (input == 0 && !source.startsWith(u'0')))
            return;
        setRoute(s.VideoOutputSlots() + (o != 0 ? o : 1), input);
    } else if (keyword == u"MVINPUT") {
        s.ReplyMvInput = rest;
        s.MvInputOn = rest == u"ON"_s;
    } else if (o == 0) {
        return;
    } else if (keyword == u"OUT-SIGNAL") {
        s.ReplyOutSignal = rest;
        const bool none = rest == u"@0x0p0"_s || rest == u"@NO-SIGNAL"_s;
        ListSet(s.OutSignal, o, OptionKeyOf(model().outputresolution, none ? QString() : rest.mid(1)));
    } else if (keyword == u"MIRROR") {
        s.ReplyMirror = rest;
        ListSet(s.OutMirror, o, OptionKeyOf(model().rotation, rest));
    } else if (keyword == u"TSP") {
        s.ReplyTsp = rest;
        ListSet(s.OutTsp, o, OptionKeyOf(model().testpattern, rest));
    } else if (keyword == u"OUT-TYPE") {
        const QString type = words.take().toString();
        s.ReplyOutTypeRaw = rest;
        // A reply that came always leaves a non-empty slot.
        s.ReplyOutType = type.isEmpty() ? u" "_s : type;
        ListSet(s.OutTypeReply, o, rest);
        ListSet(s.OutType, o, type);
    } else if (keyword == u"RESO-USER") {
        s.ReplyUserReso = rest;
        ListSet(s.OutUserReso, o, QString(rest).replace(u' ', u'x') + u"p60"_s);
    } else if (keyword == u"BEZEL") {
        bezelReply(o, words);
    } else {
        multiviewerReply(keyword, o, words);
    }
}

// An output reply for an output the device does not have: the slots that every such reply
// fills are filled, nothing else is stored.
void ReplyParser::fillSlotOnly(QStringView keyword, const QString &rest)
{
    DeviceState &s = m_state;
    if (keyword == u"STATE")
        s.ReplyOutState = rest;
    else if (keyword == u"FREEZE")
        s.ReplyFreeze = rest;
    else if (keyword == u"BLACKMUTE")
        s.ReplyBlackMute = rest;
    else if (keyword == u"AUDIOMUTE")
        s.ReplyAudioMute = rest;
    else if (keyword == u"VKA")
        s.ReplyVka = rest;
    else if (keyword == u"MVINPUT")
        s.ReplyMvInput = rest;
    else if (keyword == u"LRAUDIO")
        s.ReplyLrAudio = rest;
    else if (keyword == u"TVWALL")
        s.ReplyTvWall = s.ReplyBezel = rest;
    else if (keyword == u"WALL-INTERFACE")
        s.ReplyWallInterface = rest;
}

bool ReplyParser::multiviewerReply(QStringView keyword, int o, ReplyWords &words)
{
    DeviceState &s = m_state;
    const QString rest = words.restText();
    if (keyword == u"MV-ENABLE") {
        s.ReplyMvEnable = rest;
        const bool on = rest == u"ON"_s;
        s.SetMvGroupValue(s.MvEnable, o, on ? u"ON"_s : QString());
        // A group showing a multiviewer belongs to no wall.
        if (on)
            s.SetMvGroupValue(s.WallPlace, o, QString());
        return true;
    }
    if (keyword == u"MV-AUDIOSRC") {
        s.ReplyMvAudioSrc = rest;
        s.SetMvGroupValue(s.MvAudioSrc, o, rest);
        return true;
    }
    if (const int w = WindowOf(keyword, u"MV-SHOWWIN")) {
        s.ReplyMvShowWin = rest;
        s.SetMvWindowValue(s.MvShowWin, o, w, rest == u"ON"_s ? u"ON"_s : QString());
        return true;
    }
    if (const int w = WindowOf(keyword, u"LAYER-WIN")) {
        s.ReplyLayerWin = rest;
        s.SetMvWindowValue(s.MvLayerWin, o, w, QString::number(ClampInt(1, 4, ReplyWords::number(rest))));
        return true;
    }
    if (const int w = WindowOf(keyword, u"MV-VIEWWIN")) {
        s.ReplyMvViewWin = rest;
        QStringList rect;
        for (int k = 0; k < 4; ++k)
            rect.append(DeviceState::HexWordText(words));
        s.SetMvWindowValue(s.MvViewWin, o, w, rect.join(u','));
        return true;
    }
    if (const int w = WindowOf(keyword, u"MV-CROPWIN")) {
        s.ReplyMvCropWin = rest;
        QStringList crop;
        for (int k = 0; k < 4; ++k)
            crop.append(DeviceState::HexByteText(words));
        s.SetMvWindowValue(s.MvCropWin, o, w, crop.join(u','));
        return true;
    }
    return false;
}

// ---- video walls ----

void ReplyParser::storeBezels(int o, VideoWall &wall, ReplyWords &words)
{
    const int left = ClampInt(0, 255, words.takeInt());
    const int right = ClampInt(0, 255, words.takeInt());
    const int top = ClampInt(0, 255, words.takeInt());
    const int bottom = ClampInt(0, 255, words.takeInt());
    ListSet(m_state.WallBezel, o, u"%1,%2,%3,%4"_s.arg(left).arg(right).arg(top).arg(bottom));
    wall.bezel_left = std::max(wall.bezel_left, left);
    wall.bezel_right = std::max(wall.bezel_right, right);
    wall.bezel_top = std::max(wall.bezel_top, top);
    wall.bezel_bottom = std::max(wall.bezel_bottom, bottom);
}

void ReplyParser::tvWallReply(int o, ReplyWords &words)
{
    DeviceState &s = m_state;
    const QString rest = words.restText();
    s.ReplyTvWall = rest;
    s.ReplyBezel = rest;
    // The table is started afresh and counted by the wall step of a full read
    // (StateReadSequencer), not here: the device also reports a single output on its own
    // when its wall changes at the front panel, and that must not drop the other walls.

    int enable = words.takeInt();
    const int wallNumber = words.takeInt();
    const int rows = words.takeInt();
    const int cols = words.takeInt();
    const int row = words.takeInt();
    const int column = words.takeInt();
    if (rows < row || cols < column || row < 1 || column < 1 || qint64(rows) * cols > s.OutputCount
        || wallNumber < 0)
        enable = 0;

    ListSet(s.WallPlace, o, QString());

    if (ListAt(s.MvEnable, o).isEmpty() && enable != 0 && (rows > 1 || cols > 1)) {
        qsizetype slot = -1;
        for (qsizetype k = 1; k < s.Walls.size() && slot < 0; ++k)
            if (s.Walls[k].id == wallNumber)
                slot = k;
        if (slot < 0) {
            for (qsizetype k = 1; k < s.Walls.size() && slot < 0; ++k)
                if (s.Walls[k].id == -1)
                    slot = k;
            if (slot < 0)
                return;
            VideoWall fresh;
            fresh.id = wallNumber;
            fresh.frs = fresh.rows = rows;
            fresh.fcs = fresh.cols = cols;
            fresh.col0 = wallNumber % cols;
            fresh.row0 = wallNumber / cols;
            s.Walls[slot] = fresh;
        }
        VideoWall &wall = s.Walls[slot];
        ListSet(s.WallPlace, o, u"%1,%2,%3"_s.arg(wallNumber).arg(row).arg(column));
        storeBezels(o, wall, words);

        const qint64 cell = qint64(row - 1) * wall.cols + column;
        if (cell >= 1 && cell <= kMaxWallCells) {
            QStringList items = wall.outputs.isEmpty() ? QStringList() : wall.outputs.split(u',');
            while (items.size() < cell)
                items.append(u"0"_s);
            items[cell - 1] = QString::number(o);
            wall.outputs = items.join(u',');
        }
        lendWallNames();
        return;
    }

    // The output is in no wall: take it out of every wall that lists it.
    for (qsizetype k = 1; k < s.Walls.size(); ++k) {
        VideoWall &wall = s.Walls[k];
        bool listed = false;
        for (const QStringView item : QStringView(wall.outputs).tokenize(u','))
            listed = listed || (ReplyWords::number(item) == o && item != u"0");
        if (!listed)
            continue;
        QStringList items = wall.outputs.split(u',');
        for (QString &item : items) {
            if (ReplyWords::number(item) == o)
                item = u"0"_s;
        }
        wall.outputs = items.join(u',');
    }
}

void ReplyParser::lendWallNames()
{
    const QList<VideoWall> *stored = m_context.storedWalls ? m_context.storedWalls() : nullptr;
    if (!stored)
        return;
    for (qsizetype k = 1; k < m_state.Walls.size(); ++k) {
        VideoWall &wall = m_state.Walls[k];
        if (wall.id < 0)
            continue;
        for (qsizetype j = 1; j < stored->size(); ++j) {
            const VideoWall &known = stored->at(j);
            if (known.rows == wall.rows && known.cols == wall.cols && known.outputs == wall.outputs) {
                wall.name = known.name;
                break;
            }
        }
    }
}

void ReplyParser::bezelReply(int o, ReplyWords &words)
{
    DeviceState &s = m_state;
    s.ReplyBezel = words.restText();
    const int slot = s.wallSlot(s.wallOf(o));
    if (slot > 0)
        storeBezels(o, s.Walls[slot], words);
}

void ReplyParser::wallInterfaceReply(ReplyWords &words)
{
    DeviceState &s = m_state;
    s.ReplyWallInterface = words.restText();
    words.takeInt();
    const int second = ClampInt(1, s.OutputCount, words.takeInt());
    const int third = ClampInt(1, s.OutputCount, words.takeInt());
    if (second * third <= s.OutputCount)
        s.WallInterface = { third, second };
}

// ---- EDID data and peripherals ----

void ReplyParser::edidPartReply(ReplyWords &words)
{
    DeviceState &s = m_state;
    const QStringView first = words.take();
    if (!first.startsWith(u"PART"))
        return;
    const int part = ReplyWords::number(first.sliced(4));
    if (part < 1 || part > 16)
        return;
    const QString data = words.restText();
    if (part == 1)
        s.EdidPartText = data;
    else if (s.EdidPartText.size() < kMaxEdidText)
        s.EdidPartText.append(u' ').append(data);
    if (part == 16)
        s.ReplyEdidPart16 = data;
}

void ReplyParser::peripheralReply(ReplyWords &words)
{
    DeviceState &s = m_state;
    QString rest = words.rest().toString();
    if (rest.startsWith(u"RELAY"_s))
        rest = u"RELAY "_s + rest.mid(5);
    ReplyWords relay(rest);
    if (relay.take() != u"RELAY")
        return;
    s.ReplyRelay = relay.restText();
    const int n = relay.takeInt();
    // Relays are numbered by their keys in the model, which need not run 1..count.
    if (n < 1 || n > DeviceState::kRelayCount || FindOption(model().perifrelay, QString::number(n)) == 0)
        return;
    const QString state = relay.restText();
    ListSet(s.Relay, n, (state == u"ON"_s || state == u"1"_s) ? 1 : 0);
}

} // namespace qk
