/*
 * Decodes EDID fixture files with DecodeEdid and checks the EdidReport fields: header, identity,
 * timings, descriptors, range limits, and the CTA extension with its video, audio and HDMI data.
 * Damaged or short inputs must leave the affected fields empty and add a line to problems, rather
 * than filling in guessed values. A decoded report is also turned into JSON and into text, to
 * check that both carry the decoded data.
 */
#include "support/TestFiles.h"

#include "edid/EdidDecoder.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Passes the raw file bytes, of any length, straight to DecodeEdid.
EdidReport decode(const char *name)
{
    return DecodeEdid(test::readBytes(test::fixturePath(u"edid/"_s + QString::fromLatin1(name))));
}

// Collects the mode texts of the detailed timings in report order, across all blocks.
QStringList modes(const EdidReport &r)
{
    QStringList list;
    for (const EdidReport::Timing &t : r.detailedTimings)
        list << t.timing.modeText();
    return list;
}

TEST(EdidDecoder, PlainDviMonitor)
{
    const EdidReport r = decode("dvi_monitor.bin");
    EXPECT_TRUE(r.headerValid);
    EXPECT_EQ(r.manufacturer, u"QKX"_s);
    EXPECT_EQ(r.productCode, 0x1234);
    EXPECT_EQ(r.serialNumber, 1001u);
    EXPECT_EQ(r.week, 12);
    EXPECT_EQ(r.year, 2015);
    EXPECT_EQ(r.version, 1);
    EXPECT_EQ(r.revision, 3);
    EXPECT_EQ(r.widthCm, 38);
    EXPECT_EQ(r.heightCm, 30);
    // With no extension block there is one checksum entry.
    EXPECT_EQ(r.extensionCount, 0);
    ASSERT_EQ(r.checksums.size(), 1);
    EXPECT_TRUE(r.checksums[0].valid);
    // Established and standard timings come as WxH@Hz texts, in this order.
    EXPECT_EQ(r.establishedTimings, (QStringList { u"640x480@60"_s, u"800x600@60"_s, u"1024x768@60"_s }));
    EXPECT_EQ(r.standardTimings, (QStringList { u"1280x1024@60"_s, u"1152x864@60"_s }));
    EXPECT_EQ(modes(r), QStringList { u"1280x1024p60"_s });
    const EdidDetailedTiming &t = r.detailedTimings[0].timing;
    EXPECT_EQ(t.pixelClock10kHz, 10800);
    // The total horizontal size is active plus blanking; the report keeps the two apart.
    EXPECT_EQ(t.hActive + t.hBlank, 1688);
    EXPECT_EQ(t.hSyncOffset, 48);
    EXPECT_EQ(t.hSyncWidth, 112);
    EXPECT_EQ(t.vSyncOffset, 1);
    EXPECT_EQ(t.vSyncWidth, 3);
    EXPECT_TRUE(t.hSyncPositive && t.vSyncPositive);
    EXPECT_EQ(r.monitorName, u"QK DVI 19"_s);
    EXPECT_EQ(r.serialText, u"DVI0001"_s);
    ASSERT_TRUE(r.rangeLimits.has_value());
    EXPECT_EQ(r.rangeLimits->vMinHz, 56);
    EXPECT_EQ(r.rangeLimits->hMaxKHz, 81);
    EXPECT_EQ(r.rangeLimits->maxPixelClockMHz, 140);
    EXPECT_EQ(r.preferredMode, u"1280x1024p60"_s);
    EXPECT_FALSE(r.ctaPresent);
    // The problems are joined into the failure message, so a failing run shows them.
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u"; "_s).toStdString();
}

TEST(EdidDecoder, HdmiTvWithCtaExtensionAndAudio)
{
    const EdidReport r = decode("hdmi_tv.bin");
    EXPECT_EQ(r.manufacturer, u"ZLT"_s);
    // modelYear is set for this fixture, so 2020 is read as a model year.
    EXPECT_TRUE(r.modelYear);
    EXPECT_EQ(r.year, 2020);
    EXPECT_EQ(r.extensionCount, 1);
    ASSERT_EQ(r.checksums.size(), 2);
    EXPECT_TRUE(r.checksums[0].valid && r.checksums[1].valid);
    EXPECT_EQ(modes(r), (QStringList { u"1920x1080p60"_s, u"1280x720p60"_s }));
    // The second detailed timing comes from block 1, the extension, not from the base block.
    EXPECT_EQ(r.detailedTimings[1].block, 1);
    EXPECT_EQ(r.preferredMode, u"1920x1080p60"_s);
    EXPECT_EQ(r.monitorName, u"ZELTA TV"_s);
    EXPECT_TRUE(r.ctaPresent);
    EXPECT_EQ(r.ctaRevision, 3);
    EXPECT_TRUE(r.basicAudio);
    // Five short video descriptors; of the two checked, only the first, VIC 16, is flagged native.
    ASSERT_EQ(r.videoModes.size(), 5);
    EXPECT_EQ(r.videoModes[0].vic, 16);
    EXPECT_TRUE(r.videoModes[0].native);
    EXPECT_EQ(r.videoModes[0].mode, u"1920x1080p60"_s);
    EXPECT_FALSE(r.videoModes[1].native);
    EXPECT_EQ(r.videoModes[4].mode, u"3840x2160p60"_s);
    ASSERT_EQ(r.audioFormats.size(), 2);
    EXPECT_EQ(r.audioFormats[0].format, u"LPCM"_s);
    EXPECT_EQ(r.audioFormats[0].channels, 2);
    // Sample rates are in kHz and include 44.1 as a fraction.
    EXPECT_EQ(r.audioFormats[0].ratesKHz, (QList<double> { 32, 44.1, 48 }));
    EXPECT_EQ(r.audioFormats[1].format, u"AC-3"_s);
    EXPECT_EQ(r.audioFormats[1].channels, 6);
    EXPECT_TRUE(r.hdmiVendorBlock);
    EXPECT_EQ(r.physicalAddress, u"1.0.0.0"_s);
    EXPECT_EQ(r.maxTmdsClockMHz, 225);
    EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u"; "_s).toStdString();

    // The JSON nests HDMI data under "hdmi" and lists one checksum result per block.
    const QJsonObject j = EdidReportJson(r);
    EXPECT_EQ(j[u"manufacturer"_s].toString(), u"ZLT"_s);
    EXPECT_EQ(j[u"hdmi"_s][u"physicalAddress"_s].toString(), u"1.0.0.0"_s);
    EXPECT_EQ(j[u"checksumsValid"_s].toArray().size(), 2);
    EXPECT_TRUE(EdidReportText(r).contains(u"3840x2160p60"_s));
}

TEST(EdidDecoder, DamagedOrIncompleteDataIsReportedNotGuessed)
{
    {
        SCOPED_TRACE("one block");
        const EdidReport r = decode("one_block.bin");
        EXPECT_EQ(r.extensionCount, 0);
        EXPECT_EQ(r.checksums.size(), 1);
        EXPECT_TRUE(r.checksums[0].valid);
        EXPECT_FALSE(r.ctaPresent);
        EXPECT_EQ(r.preferredMode, u"1920x1080p60"_s);
        EXPECT_TRUE(r.problems.isEmpty());
    }
    {
        SCOPED_TRACE("bad checksum");
        const EdidReport r = decode("bad_checksum.bin");
        ASSERT_EQ(r.checksums.size(), 2);
        EXPECT_TRUE(r.checksums[0].valid);
        EXPECT_FALSE(r.checksums[1].valid);
        // A wrong checksum in block 1 is reported by block number, and block 0 stays valid.
        EXPECT_TRUE(r.problems.join(u'\n').contains(u"block 1: checksum wrong"_s));
    }
    {
        SCOPED_TRACE("truncated");
        const EdidReport r = decode("truncated.bin");
        EXPECT_TRUE(r.headerValid);
        EXPECT_EQ(r.manufacturer, u"ZLT"_s);
        // 100 bytes hold no complete block, so no checksum is computed, yet the header,
        // manufacturer and first detailed timing are still decoded.
        EXPECT_TRUE(r.checksums.isEmpty());
        EXPECT_EQ(modes(r), QStringList { u"1920x1080p60"_s });
        EXPECT_TRUE(r.monitorName.isEmpty()) << "the name descriptor ends past byte 100";
        EXPECT_TRUE(r.problems.join(u'\n').contains(u"truncated: 100 bytes"_s));
    }
    {
        SCOPED_TRACE("an extension announced but missing");
        // The base block alone still announces one extension.
        QByteArray bytes = test::readBytes(test::fixturePath(u"edid/hdmi_tv.bin"_s)).left(128);
        const EdidReport r = DecodeEdid(bytes);
        EXPECT_TRUE(r.problems.join(u'\n').contains(u"1 extension blocks announced, 0 present"_s));
    }
    {
        SCOPED_TRACE("a detailed timing with a zero total size");
        QByteArray bytes = test::readBytes(test::fixturePath(u"edid/hdmi_tv.bin"_s));
        // Zeroing bytes 56 to 58 drops only the first detailed timing; the one in the extension
        // remains.
        bytes[56] = bytes[57] = bytes[58] = 0;
        const EdidReport r = DecodeEdid(bytes);
        EXPECT_EQ(modes(r), QStringList { u"1280x720p60"_s });
        EXPECT_TRUE(r.problems.join(u'\n').contains(u"zero total size"_s));
    }
    {
        SCOPED_TRACE("a data block running past its collection");
        QByteArray bytes = test::readBytes(test::fixturePath(u"edid/hdmi_tv.bin"_s));
        // Byte 132 becomes 0x40 | 31, so the data block there claims more bytes than its
        // collection holds, and no video modes are taken from it.
        bytes[132] = char(0x40 | 31);
        const EdidReport r = DecodeEdid(bytes);
        EXPECT_TRUE(r.videoModes.isEmpty());
        EXPECT_TRUE(r.problems.join(u'\n').contains(u"runs past"_s));
    }
    // Every short prefix, from empty to one byte short of two blocks, must report at least one
    // problem.
    for (int size : { 0, 1, 7, 8, 20, 127, 129, 255 }) {
        SCOPED_TRACE(size);
        const QByteArray bytes = test::readBytes(test::fixturePath(u"edid/hdmi_tv.bin"_s)).left(size);
        EXPECT_FALSE(DecodeEdid(bytes).problems.isEmpty());
    }
}

} // namespace
} // namespace qk
