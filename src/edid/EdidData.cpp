/*
 * Holds a 256-byte EDID copy, prints its bytes as hexadecimal text and pulls from it the few facts
 * the EDID dialog shows. ParseEdid checks the header and version, decodes the native detailed
 * timing through DecodeDetailedTiming and looks for a name descriptor, and EdidSummaryText turns
 * that result into translated lines. Readers of the fixed-size buffer use constant indexes below
 * 256, so they need no bounds check.
 */
#include "edid/EdidData.h"

#include "base/AnsiCodec.h"
#include "base/TextNumbers.h"
#include "i18n/Messages.h"
#include "i18n/Msg.h"

namespace qk {

using namespace Qt::StringLiterals;

namespace {

constexpr quint8 kHeader[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };

QString hexPair(quint8 byte)
{
    // A byte of 0x0A becomes "a", then "A", then "0A", so every byte takes exactly two characters.
    return QString::number(byte, 16).toUpper().rightJustified(2, u'0');
}

int at(QByteArrayView bytes, int index)
{
    // The cast to quint8 makes 0xFF read as 255 rather than -1 before the bitfield sums below.
    return quint8(bytes[index]);
}

} // namespace

EdidBuffer EdidFromBytes(QByteArrayView bytes)
{
    EdidBuffer buffer {};
    // Input shorter than 256 bytes leaves the rest at zero; longer input is cut at 256.
    for (int k = 0; k < kEdidSize && k < bytes.size(); ++k)
        buffer[k] = quint8(bytes[k]);
    return buffer;
}

QByteArray EdidToBytes(const EdidBuffer &buffer)
{
    return QByteArray(reinterpret_cast<const char *>(buffer.data()), kEdidSize);
}

QString EdidHexText(const EdidBuffer &buffer)
{
    QString text;
    // Each line holds 16 pairs (32 characters), 15 blanks and CR LF, which is 49 characters.
    text.reserve(16 * 49);
    for (int line = 0; line < 16; ++line)
        text += EdidBytesText(buffer, 16 * line, 16) + u"\r\n"_s;
    return text;
}

QString EdidBytesText(const EdidBuffer &buffer, int first, int count)
{
    QString text;
    for (int k = first; k < first + count; ++k) {
        // Indexes outside the buffer are skipped, and a blank goes only between pairs actually
        // written.
        if (k < 0 || k >= kEdidSize)
            continue;
        if (!text.isEmpty())
            text += u' ';
        text += hexPair(buffer[k]);
    }
    return text;
}

QString EdidDetailedTiming::modeText() const
{
    return u"%1x%2%3%4"_s.arg(hActive).arg(vActive).arg(interlaced ? u"i"_s : u"p"_s).arg(refreshHz);
}

std::optional<EdidDetailedTiming> DecodeDetailedTiming(QByteArrayView bytes, int offset)
{
    if (offset < 0 || offset + 18 > bytes.size())
        return std::nullopt;
    const QByteArrayView d = bytes.sliced(offset, 18);
    EdidDetailedTiming t;
    t.pixelClock10kHz = at(d, 0) + 256 * at(d, 1);
    if (t.pixelClock10kHz == 0)
        return std::nullopt;
    // An upper nibble times 16 becomes bits 8..11: byte 2 = 0x80 and byte 4 = 0x70 give 128 + 1792
    // = 1920. The sync fields fold in the 2-bit pieces of byte 11 the same way.
    t.hActive = at(d, 2) + 16 * (at(d, 4) & 0xF0);
    t.hBlank = at(d, 3) + 256 * (at(d, 4) & 0x0F);
    t.vActive = at(d, 5) + 16 * (at(d, 7) & 0xF0);
    t.vBlank = at(d, 6) + 256 * (at(d, 7) & 0x0F);
    t.hSyncOffset = at(d, 8) + 4 * (at(d, 11) & 0xC0);
    t.hSyncWidth = at(d, 9) + 16 * (at(d, 11) & 0x30);
    t.vSyncOffset = (at(d, 10) >> 4) + 4 * (at(d, 11) & 0x0C);
    t.vSyncWidth = (at(d, 10) & 0x0F) + 16 * (at(d, 11) & 0x03);
    t.widthMm = at(d, 12) + 16 * (at(d, 14) & 0xF0);
    t.heightMm = at(d, 13) + 256 * (at(d, 14) & 0x0F);
    const int flags = at(d, 17);
    t.interlaced = (flags & 0x80) != 0;
    t.digitalSeparateSync = (flags & 0x18) == 0x18;
    t.vSyncPositive = t.digitalSeparateSync && (flags & 0x04) != 0;
    t.hSyncPositive = (flags & 0x02) != 0;
    const qint64 total = qint64(t.hActive + t.hBlank) * (t.vActive + t.vBlank);
    if (total == 0)
        return std::nullopt;
    // A pixel clock of 14850 (148.5 MHz) over a total of 2200 x 1125 gives 60.
    t.refreshHz = RoundHalfEven(double(t.pixelClock10kHz) * 10000.0 / double(total));
    return t;
}

bool ParseEdid(const EdidBuffer &buffer, EdidSummary &summary)
{
    summary = EdidSummary {};
    for (int k = 0; k < 8; ++k) {
        if (buffer[k] != kHeader[k])
            return false;
    }
    if (buffer[18] != 1)
        return false;
    summary.revision = buffer[19];
    // The descriptor at byte 54 is read as the native mode only when bit 1 of byte 24 is set, and
    // only then is a monitor name looked for.
    if ((buffer[24] & 0x02) != 0) {
        const QByteArray bytes = EdidToBytes(buffer);
        const std::optional<EdidDetailedTiming> native = DecodeDetailedTiming(bytes, 54);
        if (!native)
            return false;
        summary.nativeMode = native->modeText();
        for (const int d : { 72, 90, 108 }) {
            // Three zero bytes and type 0xFC mark a name descriptor; when several match, the last
            // one wins.
            if (buffer[d] == 0 && buffer[d + 1] == 0 && buffer[d + 2] == 0 && buffer[d + 3] == 0xFC) {
                QString name = AnsiToString(QByteArrayView(bytes).sliced(d + 5, 13));
                name.remove(u'\n');
                summary.monitorName = name.trimmed();
            }
        }
    }
    // Byte 131 is byte 3 of the first extension block; with a short EDID it is zero, so audio
    // reads as absent.
    summary.basicAudio = (buffer[131] & 0x40) != 0;
    return true;
}

QString EdidSummaryText(const EdidBuffer &buffer, const Messages &messages)
{
    EdidSummary summary;
    if (!ParseEdid(buffer, summary))
        return messages.text(Msg::EdidFormatUnknown);
    QString text;
    if (!summary.nativeMode.isEmpty())
        text += messages.text(Msg::NativeResolution) + u": "_s + summary.nativeMode + u"\r\n"_s;
    if (summary.basicAudio)
        text += messages.text(Msg::SupportsAudio) + u"\r\n"_s;
    if (!summary.monitorName.isEmpty())
        text += messages.text(Msg::ModelLabel) + u' ' + summary.monitorName + u"\r\n"_s;
    text += u"EDID: 1."_s + QString::number(summary.revision) + u"\r\n"_s;
    return text;
}

} // namespace qk
