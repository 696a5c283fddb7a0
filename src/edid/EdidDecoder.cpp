/*
 * Decodes EDID bytes of any length into an EdidReport and renders that report as aligned text or
 * as JSON. DecodeEdid reads the base block through decodeBase, checksums each whole block up to
 * the announced extension count, then hands each CTA-861 extension to decodeCta, which splits its
 * data block collection into audio, video and vendor blocks and reads its detailed timings. Byte
 * reads go through Bytes, which yields 0 outside the input, so truncated or malformed data decodes
 * as far as it can. Anything skipped or inconsistent is appended to the report's problems list
 * instead of stopping the decode.
 */
#include "edid/EdidDecoder.h"

#include "base/AnsiCodec.h"

#include <QJsonArray>

namespace qk {

using namespace Qt::StringLiterals;

namespace {

constexpr quint8 kHeader[8] = { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 };
// The first byte of an extension block, which marks it as CTA-861.
constexpr int kCtaTag = 0x02;
// Vendor IDs, compared with the three little-endian bytes at the start of a vendor-specific data
// block.
constexpr quint32 kHdmiOui = 0x000C03;
constexpr quint32 kHdmiForumOui = 0xC45DD8;

// Bounds-checked reads: every read of the decoder goes through these.
struct Bytes
{
    QByteArrayView data;

    // False for a negative start or count and for any range reaching past the end; an empty range
    // inside the data is true.
    bool has(int first, int count) const { return first >= 0 && count >= 0 && first + count <= data.size(); }
    // Outside the data this yields 0, which callers treat like a zero byte rather than an error.
    int at(int index) const { return has(index, 1) ? quint8(data[index]) : 0; }
};

// Bytes 35..37, bit 7 of byte 35 first.
const char *const kEstablished[17] = { "720x400@70", "720x400@88", "640x480@60", "640x480@67", "640x480@72",
    "640x480@75", "800x600@56", "800x600@60", "800x600@72", "800x600@75", "832x624@75", "1024x768i@87",
    "1024x768@60", "1024x768@70", "1024x768@75", "1280x1024@75", "1152x870@75" };

struct Vic
{
    int vic;
    const char *mode;
};

const Vic kVics[] = { { 1, "640x480p60" }, { 2, "720x480p60" }, { 3, "720x480p60" }, { 4, "1280x720p60" },
    { 5, "1920x1080i60" }, { 6, "1440x480i60" }, { 7, "1440x480i60" }, { 8, "1440x240p60" },
    { 9, "1440x240p60" }, { 10, "2880x480i60" }, { 11, "2880x480i60" }, { 12, "2880x240p60" },
    { 13, "2880x240p60" }, { 14, "1440x480p60" }, { 15, "1440x480p60" }, { 16, "1920x1080p60" },
    { 17, "720x576p50" }, { 18, "720x576p50" }, { 19, "1280x720p50" }, { 20, "1920x1080i50" },
    { 21, "1440x576i50" }, { 22, "1440x576i50" }, { 23, "1440x288p50" }, { 24, "1440x288p50" },
    { 25, "2880x576i50" }, { 26, "2880x576i50" }, { 27, "2880x288p50" }, { 28, "2880x288p50" },
    { 29, "1440x576p50" }, { 30, "1440x576p50" }, { 31, "1920x1080p50" }, { 32, "1920x1080p24" },
    { 33, "1920x1080p25" }, { 34, "1920x1080p30" }, { 35, "2880x480p60" }, { 36, "2880x480p60" },
    { 37, "2880x576p50" }, { 38, "2880x576p50" }, { 39, "1920x1080i50" }, { 40, "1920x1080i100" },
    { 41, "1280x720p100" }, { 42, "720x576p100" }, { 43, "720x576p100" }, { 44, "1440x576i100" },
    { 45, "1440x576i100" }, { 46, "1920x1080i120" }, { 47, "1280x720p120" }, { 48, "720x480p120" },
    { 49, "720x480p120" }, { 50, "1440x480i120" }, { 51, "1440x480i120" }, { 52, "720x576p200" },
    { 53, "720x576p200" }, { 54, "1440x576i200" }, { 55, "1440x576i200" }, { 56, "720x480p240" },
    { 57, "720x480p240" }, { 58, "1440x480i240" }, { 59, "1440x480i240" }, { 60, "1280x720p24" },
    { 61, "1280x720p25" }, { 62, "1280x720p30" }, { 63, "1920x1080p120" }, { 64, "1920x1080p100" },
    { 93, "3840x2160p24" }, { 94, "3840x2160p25" }, { 95, "3840x2160p30" }, { 96, "3840x2160p50" },
    { 97, "3840x2160p60" }, { 98, "4096x2160p24" }, { 99, "4096x2160p25" }, { 100, "4096x2160p30" },
    { 101, "4096x2160p50" }, { 102, "4096x2160p60" } };

// Indexed by the 4-bit audio format code, so each of the 16 codes has an entry.
const char *const kAudioFormats[16] = { "reserved", "LPCM", "AC-3", "MPEG-1", "MP3", "MPEG-2", "AAC LC",
    "DTS", "ATRAC", "One Bit Audio", "Enhanced AC-3", "DTS-HD", "MAT", "DST", "WMA Pro", "extended" };

// Indexed by bits 0..6 of a short audio descriptor's second byte, in kHz.
const double kAudioRates[7] = { 32, 44.1, 48, 88.2, 96, 176.4, 192 };

QString hex2(int v)
{
    // A value of 10 gives "0x0A".
    return u"0x"_s + QString::number(v, 16).toUpper().rightJustified(2, u'0');
}

// A display descriptor's 13 bytes of text, up to the line feed, blanks trimmed.
QString descriptorText(const Bytes &b, int offset)
{
    // Callers check that all 18 descriptor bytes exist, so the 13 text bytes from offset + 5 lie
    // inside the data.
    QString text = AnsiToString(b.data.sliced(offset + 5, 13));
    const qsizetype lf = text.indexOf(u'\n');
    if (lf >= 0)
        text.truncate(lf);
    return text.trimmed();
}

// The four 18-byte descriptors of the base block.
void decodeDescriptor(const Bytes &b, int offset, EdidReport &r)
{
    if (!b.has(offset, 18))
        return;
    // A nonzero pixel clock in the first two bytes makes this a detailed timing; otherwise it is a
    // display descriptor whose type is byte 3.
    if (b.at(offset) != 0 || b.at(offset + 1) != 0) {
        if (const auto t = DecodeDetailedTiming(b.data, offset)) {
            r.detailedTimings.append({ 0, *t });
            // Only the descriptor at byte 54 can set the preferred mode here.
            if (r.preferredMode.isEmpty() && offset == 54)
                r.preferredMode = t->modeText();
        } else {
            // The pixel clock and range were already checked, so a nullopt here comes from a zero
            // total.
            r.problems << u"base block: detailed timing at byte %1 has a zero total size"_s.arg(offset);
        }
        return;
    }
    const int type = b.at(offset + 3);
    switch (type) {
    case 0xFC:
        r.monitorName = descriptorText(b, offset);
        break;
    case 0xFF:
        r.serialText = descriptorText(b, offset);
        break;
    case 0xFD: {
        // Offset flags (byte 4) add 255 to a limit in EDID 1.4.
        const int flags = b.at(offset + 4);
        EdidReport::RangeLimits limits;
        // Example: flags 0x02 with byte 6 = 44 gives vMaxHz 299.
        limits.vMinHz = b.at(offset + 5) + ((flags & 0x01) ? 255 : 0);
        limits.vMaxHz = b.at(offset + 6) + ((flags & 0x02) ? 255 : 0);
        limits.hMinKHz = b.at(offset + 7) + ((flags & 0x04) ? 255 : 0);
        limits.hMaxKHz = b.at(offset + 8) + ((flags & 0x08) ? 255 : 0);
        // The byte counts 10 MHz steps.
        limits.maxPixelClockMHz = b.at(offset + 9) * 10;
        r.rangeLimits = limits;
        break;
    }
    // These types are left out without a problem entry; any other type is listed as a problem.
    case 0xFE:
    case 0x10: // dummy
    case 0xFB: // colour point
    case 0xFA: // more standard timings
    case 0xF7:
    case 0xF9:
    case 0xF8:
        break;
    default:
        r.problems
            << u"base block: display descriptor type %1 at byte %2 not decoded"_s.arg(hex2(type)).arg(offset);
    }
}

void decodeStandardTimings(const Bytes &b, EdidReport &r)
{
    for (int k = 38; k < 54; k += 2) {
        const int x = b.at(k), y = b.at(k + 1);
        // The pairs 0x0101 and 0x2020, and any first byte of 0, mark unused slots.
        if ((x == 0x01 && y == 0x01) || x == 0 || (x == 0x20 && y == 0x20))
            continue;
        // Example: x = 0xD1 gives (209 + 31) * 8 = 1920; aspect bits 3 give height 1080, and y &
        // 0x3F = 0 gives 60 Hz.
        const int width = (x + 31) * 8;
        int height = 0;
        switch (y >> 6) {
        case 0:
            // Aspect code 0 means 1:1 before EDID 1.3 and 16:10 from 1.3 on, so this needs the
            // version and revision that decodeBase sets before calling here.
            height = (r.version == 1 && r.revision < 3) ? width : width * 10 / 16;
            break;
        case 1:
            height = width * 3 / 4;
            break;
        case 2:
            height = width * 4 / 5;
            break;
        default:
            height = width * 9 / 16;
        }
        r.standardTimings << u"%1x%2@%3"_s.arg(width).arg(height).arg((y & 0x3F) + 60);
    }
}

void decodeBase(const Bytes &b, EdidReport &r)
{
    r.headerValid = b.has(0, 8);
    // The loop stops at the first wrong byte.
    for (int k = 0; k < 8 && r.headerValid; ++k)
        r.headerValid = b.at(k) == kHeader[k];
    if (!r.headerValid)
        r.problems << u"base block: no EDID header"_s;
    if (b.has(8, 2)) {
        // The ID is big-endian and holds three 5-bit letters with 1 for A: ID 0x0421 gives 1, 1,
        // 1, which is "AAA"; 0 or 27..31 gives "?".
        const int id = b.at(8) * 256 + b.at(9);
        QString letters;
        for (const int shift : { 10, 5, 0 }) {
            const int v = (id >> shift) & 0x1F;
            letters += (v >= 1 && v <= 26) ? QChar(u'A' + v - 1) : QChar(u'?');
        }
        r.manufacturer = letters;
        if (letters.contains(u'?'))
            r.problems << u"base block: manufacturer ID %1 is not three letters"_s.arg(
                id, 4, 16, QChar(u'0'));
    }
    if (b.has(10, 2))
        r.productCode = b.at(10) + 256 * b.at(11);
    if (b.has(12, 4))
        r.serialNumber
            = quint32(b.at(12)) | quint32(b.at(13)) << 8 | quint32(b.at(14)) << 16 | quint32(b.at(15)) << 24;
    if (b.has(16, 2)) {
        r.week = b.at(16);
        // A week of 0xFF marks the year as a model year instead of a week of manufacture.
        r.modelYear = r.week == 0xFF;
        r.year = 1990 + b.at(17);
    }
    if (b.has(18, 2)) {
        r.version = b.at(18);
        r.revision = b.at(19);
        if (r.version != 1)
            r.problems << u"base block: EDID version %1 not decoded"_s.arg(r.version);
    }
    if (b.has(21, 2)) {
        r.widthCm = b.at(21);
        r.heightCm = b.at(22);
    }
    if (b.has(35, 3)) {
        const int bits = b.at(35) << 16 | b.at(36) << 8 | b.at(37);
        for (int k = 0; k < 17; ++k) {
            // Bit 23 - k walks from bit 7 of byte 35 (k = 0) down to bit 7 of byte 37 (k = 16);
            // the lower bits of byte 37 are not read.
            if (bits & (1 << (23 - k)))
                r.establishedTimings << QString::fromLatin1(kEstablished[k]);
        }
    }
    if (b.has(38, 16))
        decodeStandardTimings(b, r);
    for (const int offset : { 54, 72, 90, 108 })
        decodeDescriptor(b, offset, r);
    if (b.has(126, 1))
        r.extensionCount = b.at(126);
}

void decodeAudioBlock(const Bytes &b, int first, int length, EdidReport &r, int block)
{
    // A trailing partial format is reported here and then skipped by the loop below.
    if (length % 3 != 0)
        r.problems << u"block %1: audio data block of %2 bytes is not a whole number of formats"_s.arg(block)
                          .arg(length);
    for (int k = first; k + 3 <= first + length; k += 3) {
        EdidReport::AudioFormat f;
        // Bits 6..3 are the format code and bits 2..0 the channel count minus one: byte 0x09 gives
        // code 1 (LPCM) and 2 channels. The descriptor's third byte is not read.
        f.code = (b.at(k) >> 3) & 0x0F;
        f.format = QString::fromLatin1(kAudioFormats[f.code]);
        f.channels = (b.at(k) & 0x07) + 1;
        for (int bit = 0; bit < 7; ++bit) {
            if (b.at(k + 1) & (1 << bit))
                f.ratesKHz << kAudioRates[bit];
        }
        r.audioFormats << f;
    }
}

void decodeVideoBlock(const Bytes &b, int first, int length, EdidReport &r)
{
    for (int k = first; k < first + length; ++k) {
        const int code = b.at(k);
        EdidReport::VideoMode m;
        // Codes 129..192 are VICs 1..64 marked native; the rest are VICs as they stand.
        m.native = code >= 129 && code <= 192;
        m.vic = m.native ? code & 0x7F : code;
        m.mode = CtaVicMode(m.vic);
        if (m.mode.isEmpty())
            r.problems << u"video data block: VIC %1 not in the decoder's table"_s.arg(m.vic);
        r.videoModes << m;
    }
}

void decodeVendorBlock(const Bytes &b, int first, int length, EdidReport &r, int block)
{
    if (length < 3) {
        r.problems << u"block %1: vendor-specific block too short"_s.arg(block);
        return;
    }
    // Little-endian: bytes 03 0C 00 give 0x000C03.
    const quint32 oui = quint32(b.at(first)) | quint32(b.at(first + 1)) << 8 | quint32(b.at(first + 2)) << 16;
    if (oui == kHdmiOui) {
        r.hdmiVendorBlock = true;
        if (length >= 5) {
            const int a = b.at(first + 3), c = b.at(first + 4);
            // Each nibble is one address field: bytes 0x10 0x00 give 1.0.0.0.
            r.physicalAddress = u"%1.%2.%3.%4"_s.arg(a >> 4).arg(a & 0x0F).arg(c >> 4).arg(c & 0x0F);
        } else {
            r.problems << u"block %1: HDMI vendor block without a physical address"_s.arg(block);
        }
        if (length >= 7 && b.at(first + 6) != 0)
            r.maxTmdsClockMHz = std::max(r.maxTmdsClockMHz, b.at(first + 6) * 5);
    } else if (oui == kHdmiForumOui) {
        if (length >= 5 && b.at(first + 4) != 0)
            r.maxTmdsClockMHz = std::max(r.maxTmdsClockMHz, b.at(first + 4) * 5);
    }
}

void decodeCta(const Bytes &b, int start, int block, EdidReport &r)
{
    r.ctaPresent = true;
    // Byte 2 is the offset of the first detailed timing inside the block; 0 means neither data
    // blocks nor timings, so the function returns before reading either.
    r.ctaRevision = b.at(start + 1);
    const int d = b.at(start + 2);
    const int flags = b.at(start + 3);
    // The basic-audio flag is read only from revision 2 on, and the OR keeps it set once any
    // extension has set it.
    if (r.ctaRevision >= 2)
        r.basicAudio = r.basicAudio || (flags & 0x40) != 0;
    if (d == 0)
        return;
    // Offsets 1..3 would overlap the header bytes, and 128 or more would leave the block.
    if (d < 4 || d > 127) {
        r.problems << u"block %1: CTA-861 descriptor offset %2 is out of range"_s.arg(block).arg(d);
        return;
    }
    // The data block collection runs from byte 4 to the first detailed timing.
    int k = 4;
    while (k < d) {
        const int header = b.at(start + k);
        // Bits 7..5 are the tag and bits 4..0 the payload length: header 0x65 is tag 3 (vendor)
        // with 5 payload bytes.
        const int tag = header >> 5;
        const int length = header & 0x1F;
        // A block ending exactly at d is accepted; one reaching past it ends the walk, and the
        // rest of the collection is skipped.
        if (k + 1 + length > d) {
            r.problems
                << u"block %1: data block at byte %2 runs past the data block collection"_s.arg(block).arg(k);
            break;
        }
        const int first = start + k + 1;
        switch (tag) {
        case 1:
            decodeAudioBlock(b, first, length, r, block);
            break;
        case 2:
            decodeVideoBlock(b, first, length, r);
            break;
        case 3:
            decodeVendorBlock(b, first, length, r, block);
            break;
        case 4: // speaker allocation
            break;
        case 7:
            if (length == 0)
                r.problems << u"block %1: empty extended data block"_s.arg(block);
            break;
        default:
            r.problems << u"block %1: data block tag %2 not decoded"_s.arg(block).arg(tag);
        }
        // The step is header plus payload, so a zero-length block still moves one byte and the
        // loop always ends.
        k += 1 + length;
    }
    // Timings run from d while a whole 18 bytes fit before the block's last byte: with d = 4 that
    // is offsets 4, 22, ..., 94, six in all. A zero pixel clock ends the list.
    for (int offset = start + d; offset + 18 <= start + 127; offset += 18) {
        if (b.at(offset) == 0 && b.at(offset + 1) == 0)
            break;
        if (const auto t = DecodeDetailedTiming(b.data, offset))
            r.detailedTimings.append({ block, *t });
        else
            r.problems << u"block %1: detailed timing at byte %2 has a zero total size"_s.arg(block).arg(
                offset - start);
    }
}

QString yesNo(bool v)
{
    return v ? u"yes"_s : u"no"_s;
}

QString timingText(const EdidDetailedTiming &t)
{
    // The sign comes from the polarity flag, followed by the sync offset and width.
    const QString hSync = (t.hSyncPositive ? u"+"_s : u"-"_s) + u"hsync "_s + QString::number(t.hSyncOffset)
        + u'/' + QString::number(t.hSyncWidth);
    const QString vSync = (t.vSyncPositive ? u"+"_s : u"-"_s) + u"vsync "_s + QString::number(t.vSyncOffset)
        + u'/' + QString::number(t.vSyncWidth);
    // The clock is held in 10 kHz units, so 14850 prints as 148.50 MHz.
    return t.modeText() + u", pixel clock "_s + QString::number(t.pixelClock10kHz / 100.0, 'f', 2)
        + u" MHz, total "_s + QString::number(t.hActive + t.hBlank) + u'x'
        + QString::number(t.vActive + t.vBlank) + u", "_s + hSync + u' ' + vSync;
}

QString ratesText(const QList<double> &rates)
{
    QStringList list;
    for (const double r : rates)
        list << QString::number(r);
    return list.join(u'/') + u" kHz"_s;
}

} // namespace

QString CtaVicMode(int vic)
{
    // Linear search; a VIC not in the table, such as 65 to 92, gives an empty string.
    for (const Vic &v : kVics) {
        if (v.vic == vic)
            return QString::fromLatin1(v.mode);
    }
    return {};
}

EdidReport DecodeEdid(QByteArrayView bytes)
{
    EdidReport r;
    const Bytes b { bytes };
    r.size = int(bytes.size());
    // A short input is still decoded, because Bytes turns the missing bytes into zeros.
    if (bytes.size() < kEdidBlockSize)
        r.problems << u"truncated: %1 bytes, a base block has 128"_s.arg(bytes.size());
    decodeBase(b, r);
    // Only whole blocks count; a trailing partial block is neither checksummed nor decoded.
    const int blocks = int(bytes.size() / kEdidBlockSize);
    if (bytes.size() % kEdidBlockSize != 0 && bytes.size() > kEdidBlockSize)
        r.problems << u"truncated: %1 bytes are not a whole number of blocks"_s.arg(bytes.size());
    // Blocks beyond the announced extension count are ignored even when present.
    for (int block = 0; block < blocks && block <= r.extensionCount; ++block) {
        int sum = 0;
        for (int k = 0; k < kEdidBlockSize; ++k)
            sum += b.at(block * kEdidBlockSize + k);
        // All 128 bytes of a block, the checksum byte included, must sum to a multiple of 256.
        r.checksums.append({ block, sum % 256 == 0 });
        if (sum % 256 != 0)
            r.problems << u"block %1: checksum wrong"_s.arg(block);
    }
    // Missing extensions are reported only for data with a valid header and at least one whole
    // block.
    if (r.headerValid && r.extensionCount > blocks - 1 && blocks > 0)
        r.problems << u"%1 extension blocks announced, %2 present"_s.arg(r.extensionCount).arg(blocks - 1);
    for (int block = 1; block < blocks && block <= r.extensionCount; ++block) {
        const int start = block * kEdidBlockSize;
        const int tag = b.at(start);
        if (tag == kCtaTag)
            decodeCta(b, start, block, r);
        else
            r.problems << u"block %1: extension tag %2 not decoded"_s.arg(block).arg(hex2(tag));
    }
    // Without a preferred timing at byte 54, the first detailed timing found is used, which may
    // come from an extension block.
    if (r.preferredMode.isEmpty() && !r.detailedTimings.isEmpty())
        r.preferredMode = r.detailedTimings.first().timing.modeText();
    return r;
}

QString EdidReportText(const EdidReport &r)
{
    QStringList lines;
    auto line = [&lines](const QString &key, const QString &value) {
        // Each key with its colon is padded to 22 columns, so "Size:" is followed by 17 blanks.
        lines << (key + u':').leftJustified(22) + value;
    };
    line(u"Size"_s, u"%1 bytes"_s.arg(r.size));
    line(u"Header"_s, r.headerValid ? u"valid"_s : u"missing"_s);
    line(u"Manufacturer"_s, r.manufacturer);
    line(u"Product code"_s, QString::number(r.productCode));
    line(u"Serial number"_s, QString::number(r.serialNumber));
    line(
        u"Made"_s, r.modelYear ? u"model year %1"_s.arg(r.year) : u"week %1 of %2"_s.arg(r.week).arg(r.year));
    line(u"EDID version"_s, u"%1.%2"_s.arg(r.version).arg(r.revision));
    line(u"Display size"_s, u"%1 x %2 cm"_s.arg(r.widthCm).arg(r.heightCm));
    line(u"Extension blocks"_s, QString::number(r.extensionCount));
    for (const EdidReport::Checksum &c : r.checksums)
        line(u"Checksum of block %1"_s.arg(c.block), c.valid ? u"valid"_s : u"WRONG"_s);
    line(u"Established timings"_s, r.establishedTimings.join(u", "_s));
    line(u"Standard timings"_s, r.standardTimings.join(u", "_s));
    for (const EdidReport::Timing &t : r.detailedTimings)
        line(u"Detailed timing"_s, timingText(t.timing) + u" (block %1)"_s.arg(t.block));
    line(u"Monitor name"_s, r.monitorName);
    line(u"Serial text"_s, r.serialText);
    if (r.rangeLimits) {
        const EdidReport::RangeLimits &l = *r.rangeLimits;
        line(u"Range limits"_s,
            u"V %1-%2 Hz, H %3-%4 kHz, max pixel clock %5 MHz"_s.arg(l.vMinHz)
                .arg(l.vMaxHz)
                .arg(l.hMinKHz)
                .arg(l.hMaxKHz)
                .arg(l.maxPixelClockMHz));
    }
    line(u"Preferred mode"_s, r.preferredMode);
    line(u"CTA-861 extension"_s, r.ctaPresent ? u"revision %1"_s.arg(r.ctaRevision) : u"none"_s);
    if (r.ctaPresent) {
        line(u"Basic audio"_s, yesNo(r.basicAudio));
        QStringList vics;
        for (const EdidReport::VideoMode &m : r.videoModes)
            vics << u"%1 %2%3"_s.arg(m.vic).arg(
                m.mode.isEmpty() ? u"?"_s : m.mode, m.native ? u" native"_s : QString());
        line(u"Video modes (VIC)"_s, vics.join(u", "_s));
        for (const EdidReport::AudioFormat &f : r.audioFormats)
            line(u"Audio format"_s,
                u"%1, %2 channels, %3"_s.arg(f.format).arg(f.channels).arg(ratesText(f.ratesKHz)));
        line(u"HDMI vendor block"_s,
            r.hdmiVendorBlock ? u"physical address %1"_s.arg(r.physicalAddress) : u"none"_s);
        // The TMDS line appears only when a vendor block gave a nonzero clock.
        if (r.maxTmdsClockMHz > 0)
            line(u"Max TMDS clock"_s, u"%1 MHz"_s.arg(r.maxTmdsClockMHz));
    }
    for (const QString &p : r.problems)
        line(u"Not decoded"_s, p);
    // The joined text always ends with a line feed.
    return lines.join(u'\n') + u'\n';
}

QJsonObject EdidReportJson(const EdidReport &r)
{
    QJsonObject j;
    j[u"size"_s] = r.size;
    j[u"headerValid"_s] = r.headerValid;
    j[u"manufacturer"_s] = r.manufacturer;
    j[u"productCode"_s] = r.productCode;
    // Widening to qint64 keeps serial numbers above 2^31 - 1 from turning negative.
    j[u"serialNumber"_s] = qint64(r.serialNumber);
    j[u"week"_s] = r.week;
    j[u"year"_s] = r.year;
    j[u"modelYear"_s] = r.modelYear;
    j[u"version"_s] = u"%1.%2"_s.arg(r.version).arg(r.revision);
    j[u"widthCm"_s] = r.widthCm;
    j[u"heightCm"_s] = r.heightCm;
    j[u"extensionCount"_s] = r.extensionCount;
    QJsonArray checksums;
    for (const EdidReport::Checksum &c : r.checksums)
        checksums.append(c.valid);
    // One flag per checked block, in block order; the block numbers themselves are not written.
    j[u"checksumsValid"_s] = checksums;
    j[u"establishedTimings"_s] = QJsonArray::fromStringList(r.establishedTimings);
    j[u"standardTimings"_s] = QJsonArray::fromStringList(r.standardTimings);
    QJsonArray timings;
    for (const EdidReport::Timing &t : r.detailedTimings) {
        const EdidDetailedTiming &d = t.timing;
        timings.append(QJsonObject { { u"block"_s, t.block }, { u"mode"_s, d.modeText() },
            { u"hActive"_s, d.hActive }, { u"vActive"_s, d.vActive }, { u"refreshHz"_s, d.refreshHz },
            { u"pixelClockKHz"_s, d.pixelClock10kHz * 10 }, { u"interlaced"_s, d.interlaced },
            { u"hSyncPositive"_s, d.hSyncPositive }, { u"vSyncPositive"_s, d.vSyncPositive } });
    }
    j[u"detailedTimings"_s] = timings;
    j[u"monitorName"_s] = r.monitorName;
    j[u"serialText"_s] = r.serialText;
    if (r.rangeLimits) {
        const EdidReport::RangeLimits &l = *r.rangeLimits;
        j[u"rangeLimits"_s]
            = QJsonObject { { u"vMinHz"_s, l.vMinHz }, { u"vMaxHz"_s, l.vMaxHz }, { u"hMinKHz"_s, l.hMinKHz },
                  { u"hMaxKHz"_s, l.hMaxKHz }, { u"maxPixelClockMHz"_s, l.maxPixelClockMHz } };
    }
    j[u"preferredMode"_s] = r.preferredMode;
    j[u"cta"_s] = r.ctaPresent;
    if (r.ctaPresent) {
        j[u"ctaRevision"_s] = r.ctaRevision;
        j[u"basicAudio"_s] = r.basicAudio;
        QJsonArray vics;
        for (const EdidReport::VideoMode &m : r.videoModes)
            vics.append(
                QJsonObject { { u"vic"_s, m.vic }, { u"native"_s, m.native }, { u"mode"_s, m.mode } });
        j[u"videoModes"_s] = vics;
        QJsonArray audio;
        for (const EdidReport::AudioFormat &f : r.audioFormats) {
            QJsonArray rates;
            for (const double rate : f.ratesKHz)
                rates.append(rate);
            audio.append(QJsonObject {
                { u"format"_s, f.format }, { u"channels"_s, f.channels }, { u"ratesKHz"_s, rates } });
        }
        j[u"audioFormats"_s] = audio;
        // maxTmdsClockMHz is written only inside the hdmi object, so it appears only when an HDMI
        // vendor block was found.
        if (r.hdmiVendorBlock)
            j[u"hdmi"_s] = QJsonObject { { u"physicalAddress"_s, r.physicalAddress },
                { u"maxTmdsClockMHz"_s, r.maxTmdsClockMHz } };
    }
    // Problems are written whether or not the header was valid.
    j[u"problems"_s] = QJsonArray::fromStringList(r.problems);
    return j;
}

} // namespace qk
