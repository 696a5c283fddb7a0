// Feeds arbitrary received text, cut at arbitrary points, into the reply parser of devices of
// several sizes, and checks that nothing is ever stored outside the state's arrays.
//
// Input layout: byte 0 picks the device and the decoding, byte 1 seeds the cut points, the
// rest is the received stream.

#include "base/AnsiCodec.h"
#include "config/DeviceModel.h"
#include "link/DeviceState.h"
#include "link/LinkParameters.h"
#include "link/ReplyParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace qk;

namespace {

// Holds the three counts handed to ResizeDeviceState: inputs, outputs and audio.
struct Size
{
    int inputs, outputs, audio;
};
// Eight entries, so the three low bits of byte 0 (data[0] & 7) can reach each one; they range from
// a 1x1 device up to a 128x128 one.
constexpr Size kSizes[] = { { 8, 8, 0 }, { 4, 9, 2 }, { 16, 16, 1 }, { 128, 128, 4 }, { 1, 1, 0 },
    { 4, 4, 0 }, { 2, 6, 1 }, { 8, 16, 0 } };

// Appends one OptionItem per code, with the code in both of its string fields.
void AddChoices(OptionList &list, std::initializer_list<const char *> codes)
{
    for (const char *code : codes)
        list.append(OptionItem { QString::fromLatin1(code), QString::fromLatin1(code), {} });
}

// The model the parser reads through its ReplyContext; several option lists get short choice sets,
// some of whose codes carry a "|" suffix.
DeviceModel Model()
{
    DeviceModel m;
    AddChoices(m.inputaudiotype, { "HDMI|EMB", "ANALOG" });
    AddChoices(m.outputresolution, { "1920x1080p60|10", "1280x720p60" });
    AddChoices(m.nosignal, { "BLACK|0", "BLUE|1" });
    AddChoices(m.perifrelay, { "1", "2", "3", "4" });
    return m;
}

// Returns a default-constructed wall first, then a named 2x2 wall with id 1 over outputs 1 to 4.
QList<VideoWall> StoredWalls()
{
    VideoWall wall;
    wall.id = 1;
    wall.rows = 2;
    wall.cols = 2;
    wall.outputs = QStringLiteral("1,2,3,4");
    wall.name = QStringLiteral("Hall");
    return { VideoWall {}, wall };
}

// Calls abort() rather than returning, so libFuzzer records the input as a crash.
void Require(bool condition)
{
    if (!condition)
        abort();
}

// Every array still has the size its device gives it.
void CheckShape(const DeviceState &s)
{
    // Every output and input array holds count + 1 entries; for example, 8 outputs means 9
    // entries.
    const qsizetype outputs = s.TotalOutputs() + 1;
    const qsizetype inputs = s.InputCount + 1;
    Require(s.Route.size() == outputs && s.OutState.size() == outputs);
    for (const QStringList *list : { &s.OutSignal, &s.OutTypeReply, &s.OutType, &s.OutUserReso, &s.OutMirror,
             &s.OutVka, &s.OutTsp, &s.OutFreeze, &s.OutBlackMute, &s.OutAudioMute, &s.MvEnable, &s.MvAudioSrc,
             &s.MvShowWin, &s.MvLayerWin, &s.MvViewWin, &s.MvCropWin, &s.WallPlace, &s.WallBezel })
        Require(list->size() == outputs);
    Require(s.InState.size() == inputs && s.InSignal.size() == inputs && s.InAudio.size() == inputs);
    Require(s.InEdidIndex.size() == inputs && s.InType.size() == inputs);
    Require(s.OutputCell.size() == outputs && s.InputCell.size() == inputs);
    Require(s.Relay.size() == DeviceState::kRelayCount + 1);
    Require(s.Walls.size() == s.VideoWallCount + 1);
    // InState holds only the values 0, 1 and 2.
    for (int v : s.InState)
        Require(v >= 0 && v <= 2);
    // Every route must name an input number from 0 to InputCount.
    for (int v : s.Route)
        Require(v >= 0 && v <= s.InputCount);
    Require(s.BackupPort >= 0 && s.BackupPort <= s.InputCount);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Fewer than two bytes cannot hold the header bytes, so the input is skipped.
    if (size < 2)
        return 0;
    // These are static, so each is built once per process; the context lambdas hand out a
    // reference and a pointer to them, which stay valid across every run.
    static const DeviceModel model = Model();
    static const QList<VideoWall> stored = StoredWalls();

    const Size device = kSizes[data[0] & 7];
    const bool wide = data[0] & 8; // UTF-16 text instead of ANSI bytes
    const bool selected = data[0] & 16; // a device is selected: walls borrow names
    // The "+ 1" makes a zero byte 1 still give a seed of 1.
    uint32_t seed = data[1] * 2654435761u + 1;
    data += 2;
    size -= 2;

    QString text;
    // Takes size / 2 QChars, so an odd trailing byte is dropped.
    if (wide)
        text = QString(reinterpret_cast<const QChar *>(data), qsizetype(size / 2));
    else
        text = AnsiToString(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    DeviceState state;
    state.ResizeDeviceState(device.inputs, device.outputs, device.audio);
    LinkParameters link;
    ReplyParser parser(state, link,
        ReplyContext { []() -> const DeviceModel & { return model; },
            [selected]() { return selected ? &stored : nullptr; } });

    qsizetype at = 0;
    while (at < text.size()) {
        // Each step of this linear congruential generator gives a chunk of 1 to 97 characters; for
        // example, (seed >> 16) % 97 == 0 gives a single character. mid() clamps at the end, so
        // the last chunk may be shorter.
        seed = seed * 1103515245u + 12345u;
        const qsizetype length = qsizetype((seed >> 16) % 97) + 1;
        parser.ParseReplies(QStringView(text).mid(at, length));
        at += length;
        // About one chunk in 64 is followed by a refresh, with its two flags taken from bits 4 and
        // 5.
        if (((seed >> 8) & 63) == 0)
            state.RefreshCells((seed >> 4) & 1, (seed >> 5) & 1);
        // The receive buffer's bound is checked after every chunk, not only at the end.
        Require(link.ReceiveBuffer.size() <= ReplyParser::kBufferLimit);
        // This fires when bits 8 to 15 equal 1. That case never overlaps the refresh case above,
        // which needs bits 8 to 13 all zero.
        if (((seed >> 8) & 255) == 1)
            link.ReceiveBuffer.clear(); // the link was opened anew
    }
    // A last refresh runs before the shape check, so the check also covers the state after
    // RefreshCells.
    state.RefreshCells(false, false);
    CheckShape(state);
    return 0;
}
