#include "SimEdid.h"

namespace qk {

void SimEdid::fixChecksum(QByteArray &edid, int blockStart)
{
    int sum = 0;
    for (int i = blockStart; i < blockStart + 127; ++i)
        sum += quint8(edid.at(i));
    edid[blockStart + 127] = char((256 - sum % 256) % 256);
}

QByteArray SimEdid::displayEdid(const QString &name, int serial)
{
    QByteArray e(256, '\0');
    auto put = [&e](int at, std::initializer_list<int> bytes) {
        for (int b : bytes)
            e[at++] = char(b);
    };
    put(0, { 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00 });
    // Manufacturer "QKS" packed in three 5-bit letters.
    const int id = ((('Q' - '@') << 10) | (('K' - '@') << 5) | ('S' - '@'));
    put(8, { id >> 8, id & 0xFF, 0x01, 0x00 });
    put(12, { serial & 0xFF, (serial >> 8) & 0xFF, 0, 0 });
    put(16, { 1, 34, 1, 3 }); // week, year (1990 + 34), EDID 1.3
    put(20, { 0x80, 51, 29, 120, 0x0A }); // digital, 51 x 29 cm, gamma 2.2, preferred timing in DTD 1
    put(25, { 0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54 }); // chromaticity
    put(35, { 0x21, 0x08, 0x00 }); // established timings
    for (int i = 38; i < 54; i += 2)
        put(i, { 0x01, 0x01 }); // no standard timings
    // 1920x1080p60, 148.5 MHz.
    put(54,
        { 0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58, 0x2C, 0x45, 0x00, 0xFE, 0x1F, 0x11, 0x00,
            0x00, 0x1E });
    // Range limits.
    put(72,
        { 0x00, 0x00, 0x00, 0xFD, 0x00, 56, 76, 30, 83, 15, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20 });
    // Monitor name: up to 13 characters, then a line feed and blanks.
    put(90, { 0x00, 0x00, 0x00, 0xFC, 0x00 });
    const QByteArray text = name.toLatin1().left(13);
    for (int i = 0; i < 13; ++i)
        e[95 + i] = i < text.size() ? text.at(i) : (i == text.size() ? '\n' : ' ');
    put(108, { 0x00, 0x00, 0x00, 0x10, 0x00 }); // dummy descriptor
    e[126] = 1; // one extension block
    fixChecksum(e, 0);

    // CEA extension: revision 3, basic audio, one short video descriptor (VIC 16).
    put(128, { 0x02, 0x03, 0x06, 0x40, 0x41, 0x90 });
    fixChecksum(e, 128);
    return e;
}

} // namespace qk
