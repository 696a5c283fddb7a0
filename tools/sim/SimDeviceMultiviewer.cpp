// GET/SET OUT<o> MV-*, LAYER-WIN*, TVWALL and BEZEL: the multiviewer of each
// group of four outputs and the placement of outputs in video walls. A group
// showing a multiviewer is never part of a wall.

#include "SimDevice.h"

#include "SimSettingTable.h"
#include "SimText.h"

#include <QRegularExpression>

#include <algorithm>

namespace qk {

using namespace Qt::StringLiterals;
using namespace simtext;

namespace {

// The wall numbers that placeInWall accepts are 1..4.
constexpr int kWallSlots = 4;
// Bezel values are capped at this value both on placement and on a SET BEZEL.
constexpr int kMaxByte = 255;
// This is both the number of windows and the group size: MV-ENABLE clears outputs first..first+3,
// and a window's layer must be 1..4.
constexpr int kWindowsPerGroup = 4;
constexpr int kViewBytes = 8; // four 16-bit numbers
constexpr int kCropBytes = 4;

// ON/OFF settings of a multiviewer window, by keyword without the window number.
const SimOnOffSetting<SimMvWindow> kWindowSwitches[] = {
    { u"MV-SHOWWIN"_s, &SimMvWindow::show },
};

// The pattern is built once; capture 1 is the setting kind and capture 2 the window digit 1..4.
const QRegularExpression &windowKeyword()
{
    static const QRegularExpression pattern(u"^(MV-SHOWWIN|LAYER-WIN|MV-VIEWWIN|MV-CROPWIN)([1-4])$"_s);
    return pattern;
}

} // namespace

QString SimDevice::mvReply(int o, const QString &keyword) const
{
    // As handleMv uses it, mvGroupOf gives the first output of o's group, which also indexes
    // m_state.mv.
    const SimMultiviewer &mv = m_state.mv.at(mvGroupOf(o));
    const QString tag = outTag(o, true) + u' ' + keyword + u' ';
    if (keyword == u"MV-ENABLE"_s)
        return tag + onOff(mv.enabled);
    if (keyword == u"MV-AUDIOSRC"_s)
        return tag + mv.audioSource;
    // "MV-VIEWWIN2" splits into the kind "MV-VIEWWIN" and window 2.
    const QString kind = keyword.chopped(1);
    const SimMvWindow &win = mv.windows[keyword.right(1).toInt()];
    if (const auto *setting = findByKeyword(kWindowSwitches, kind))
        return tag + onOff(win.*setting->value);
    if (kind == u"LAYER-WIN"_s)
        return tag + QString::number(win.layer);
    QStringList bytes;
    if (kind == u"MV-VIEWWIN"_s) {
        // Each of the four view values goes out as two byte words, high (v >> 8) first, so the
        // reply carries eight bytes.
        for (int v : win.view)
            bytes << hexByte(v >> 8) << hexByte(v);
    } else {
        // Any other kind is crop, sent as its four single bytes.
        for (int v : win.crop)
            bytes << hexByte(v);
    }
    return tag + bytes.join(u' ');
}

QStringList SimDevice::handleMv(
    bool set, int o, const QString &key, const QStringList &args, const QString &command)
{
    const int first = mvGroupOf(o);
    // An output outside any multiviewer group rejects every MV and LAYER-WIN command.
    if (first == 0)
        return { errorReply(command) };
    SimMultiviewer &mv = m_state.mv[first];
    const QRegularExpressionMatch window = windowKeyword().match(key);

    bool valid = false;
    if (key == u"MV-ENABLE"_s) {
        valid = getOrSetOnOff(set, args, mv.enabled);
        // Switching a multiviewer on drops all four outputs of its group from any wall;
        // placeInWall refuses the reverse, so the two never overlap.
        if (valid && set && mv.enabled) {
            for (int n = first; n < first + kWindowsPerGroup; ++n)
                removeFromWall(n);
        }
    } else if (key == u"MV-AUDIOSRC"_s) {
        // A GET takes no arguments; a SET takes exactly one code from the model's mvaudio options.
        valid = set ? args.size() == 1 && optionAllowed(m_model.mvaudio, args.at(0)) : args.isEmpty();
        if (valid && set)
            mv.audioSource = args.at(0);
    } else if (window.hasMatch()) {
        SimMvWindow &win = mv.windows[window.captured(2).toInt()];
        valid = set ? setMvWindow(win, window.captured(1), args) : args.isEmpty();
    }
    // GET and a successful SET both answer with the state as it now stands.
    return { valid ? mvReply(o, key) : errorReply(command) };
}

// SET of one window setting; `kind` is its keyword without the window number.
bool SimDevice::setMvWindow(SimMvWindow &win, const QString &kind, const QStringList &args)
{
    if (const auto *setting = findByKeyword(kWindowSwitches, kind))
        return getOrSetOnOff(true, args, win.*setting->value);
    if (kind == u"LAYER-WIN"_s) {
        // value(0) yields an empty string when the argument is missing; the size check that
        // follows rejects that case anyway.
        const int layer = parseNumber(args.value(0));
        if (args.size() != 1 || layer < 1 || layer > kWindowsPerGroup)
            return false;
        win.layer = layer;
        return true;
    }
    const int count = kind == u"MV-VIEWWIN"_s ? kViewBytes : kCropBytes;
    if (args.size() != count)
        return false;
    QList<int> bytes;
    // Every byte is parsed before any is stored, so a bad byte leaves the window unchanged.
    for (const QString &a : args) {
        const int v = parseHexByte(a);
        if (v < 0)
            return false;
        bytes << v;
    }
    // View bytes 07 80 04 38 give view[0] = 7*256+128 = 1920 and view[1] = 4*256+56 = 1080.
    for (int n = 0; n < 4; ++n) {
        if (count == kViewBytes)
            win.view[n] = bytes.at(2 * n) * 256 + bytes.at(2 * n + 1);
        else
            win.crop[n] = bytes.at(n);
    }
    return true;
}

QString SimDevice::tvWallReply(int o) const
{
    const SimWallCell &c = m_state.wall.at(o);
    QString numbers;
    if (c.placed) {
        // The reply gives the placed flag, then wall, rows, cols, row, col, and the bezels left,
        // right, top, bottom.
        numbers = u"1 %1 %2 %3 %4 %5 %6 %7 %8 %9"_s.arg(c.wall)
                      .arg(c.rows)
                      .arg(c.cols)
                      .arg(c.row)
                      .arg(c.col)
                      .arg(c.left)
                      .arg(c.right)
                      .arg(c.top)
                      .arg(c.bottom);
    } else {
        // An output not in any wall reports as unplaced in a 1×1 layout at row 1, column 1, with
        // zero bezels.
        numbers = u"0 0 1 1 1 1 0 0 0 0"_s;
    }
    return outTag(o, false) + u" TVWALL "_s + numbers;
}

QString SimDevice::bezelReply(int o) const
{
    const SimWallCell &c = m_state.wall.at(o);
    return outTag(o, false) + u" BEZEL %1 %2 %3 %4"_s.arg(c.left).arg(c.right).arg(c.top).arg(c.bottom);
}

void SimDevice::removeFromWall(int output)
{
    if (output >= 1 && output < m_state.wall.size())
        m_state.wall[output] = SimWallCell {};
}

// n holds the TVWALL numbers: n[0] is the placed flag, already handled by the caller; n[1..5] give
// wall, rows, cols, row and col; n[6..9] give the bezels.
bool SimDevice::placeInWall(int o, const QList<int> &n)
{
    SimState &s = m_state;
    const int wall = n.at(1), rows = n.at(2), cols = n.at(3), row = n.at(4), col = n.at(5);
    // Rows and columns come as nine-digit numbers: their product needs 64 bits.
    const qint64 cells = qint64(rows) * cols;
    // The wall must have 2 to `outputs` cells: 2 rows by 3 columns needs at least six outputs, and
    // a 1×1 wall is refused.
    if (wall < 1 || wall > kWallSlots || rows < 1 || cols < 1 || row < 1 || col < 1 || row > rows
        || col > cols || cells < 2 || cells > s.outputs)
        return false;
    const int first = mvGroupOf(o);
    if (first != 0 && s.mv.at(first).enabled)
        return false;
    // Keep the table consistent: a wall has one geometry and one output per cell.
    for (int other = 1; other <= s.outputs; ++other) {
        const SimWallCell &c = s.wall.at(other);
        if (other == o || !c.placed || c.wall != wall)
            continue;
        // An output already in this wall leaves it when the wall's size differs or when it holds
        // the same cell. For example, placing output 5 at cell 1,1 drops output 2 from that cell.
        if (c.rows != rows || c.cols != cols || (c.row == row && c.col == col))
            removeFromWall(other);
    }
    SimWallCell &cell = s.wall[o];
    // Bezels outside 0..255 are clamped rather than rejected.
    cell = SimWallCell { true, wall, rows, cols, row, col, std::clamp(n.at(6), 0, kMaxByte),
        std::clamp(n.at(7), 0, kMaxByte), std::clamp(n.at(8), 0, kMaxByte),
        std::clamp(n.at(9), 0, kMaxByte) };
    return true;
}

QStringList SimDevice::handleWall(
    bool set, int o, const QString &key, const QStringList &args, const QString &command)
{
    SimState &s = m_state;
    // Only the upper bound is checked here; handleOut has already rejected outputs below 1.
    if (o > s.outputs)
        return { errorReply(command) };
    if (!set) {
        if (!args.isEmpty())
            return { errorReply(command) };
        return { key == u"TVWALL"_s ? tvWallReply(o) : bezelReply(o) };
    }
    QList<int> numbers;
    for (const QString &a : args) {
        // A number that does not parse makes the whole SET fail before anything changes.
        const int v = parseNumber(a);
        if (v < 0)
            return { errorReply(command) };
        numbers << v;
    }
    if (key == u"BEZEL"_s) {
        SimWallCell &c = s.wall[o];
        if (numbers.size() != 4 || !c.placed)
            return { errorReply(command) };
        // Values above 255 are capped; only an output already placed in a wall takes bezels.
        c.left = std::min(numbers.at(0), kMaxByte);
        c.right = std::min(numbers.at(1), kMaxByte);
        c.top = std::min(numbers.at(2), kMaxByte);
        c.bottom = std::min(numbers.at(3), kMaxByte);
        return { bezelReply(o) };
    }
    // Placement, an optional input to route, and nothing else.
    if (numbers.size() < 10 || numbers.size() > 11)
        return { errorReply(command) };
    // An invalid placement leaves the output as it was; the reply shows what holds.
    if (numbers.at(0) == 0)
        removeFromWall(o);
    else
        placeInWall(o, numbers);
    // An eleventh number outside 1..inputs is ignored without an error.
    if (numbers.size() == 11 && numbers.at(10) >= 1 && numbers.at(10) <= s.inputs)
        s.route[o] = numbers.at(10);
    return { tvWallReply(o) };
}

} // namespace qk
