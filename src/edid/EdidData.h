#pragma once

// The EDID block the EDID dialog works on: its 256-byte buffer, the text views of its bytes
// and the short summary the dialog shows.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

namespace qk {

class Messages;

inline constexpr int kEdidSize = 256;
inline constexpr int kEdidBlockSize = 128;

// Bytes 0..127 the base block, 128..255 the first extension block (zero for a short EDID).
using EdidBuffer = std::array<quint8, kEdidSize>;

EdidBuffer EdidFromBytes(QByteArrayView bytes); // the first 256 bytes, zeros beyond the end
QByteArray EdidToBytes(const EdidBuffer &buffer);

// 16 lines of 16 bytes as upper-case hexadecimal pairs separated by blanks, each line ending
// with CR LF.
QString EdidHexText(const EdidBuffer &buffer);
// Bytes first .. first + count - 1 as hexadecimal pairs separated by single blanks.
QString EdidBytesText(const EdidBuffer &buffer, int first, int count);

// One detailed timing descriptor (18 bytes).
struct EdidDetailedTiming
{
    int pixelClock10kHz = 0;
    int hActive = 0;
    int hBlank = 0;
    int vActive = 0;
    int vBlank = 0;
    int hSyncOffset = 0;
    int hSyncWidth = 0;
    int vSyncOffset = 0;
    int vSyncWidth = 0;
    int widthMm = 0;
    int heightMm = 0;
    bool interlaced = false;
    bool hSyncPositive = false;
    bool vSyncPositive = false;
    bool digitalSeparateSync = false;
    int refreshHz = 0; // rounded to the nearest, halves to even

    // "1920x1080p60"
    QString modeText() const;
};

// The detailed timing of the 18 bytes at `offset`; nullopt when the pixel clock is 0 (a display
// descriptor), when the bytes are not all inside `bytes`, or when a total width or height is 0,
// which gives no refresh rate.
std::optional<EdidDetailedTiming> DecodeDetailedTiming(QByteArrayView bytes, int offset);

struct EdidSummary
{
    QString nativeMode; // empty when none
    QString monitorName; // empty when none
    bool basicAudio = false;
    int revision = 0;
};

// false when the buffer does not start with the EDID header, is not version 1, or declares a
// native mode whose timing cannot be read.
bool ParseEdid(const EdidBuffer &buffer, EdidSummary &summary);

// The dialog's summary lines (each ending with CR LF), or the "not recognised" message.
QString EdidSummaryText(const EdidBuffer &buffer, const Messages &messages);

} // namespace qk
