/*
 * Checks the EDID helpers on a 256-byte buffer: the hex text forms, ParseEdid and its localized
 * summary, and loading and saving files. Fixtures are read from the edid test folder into an
 * EdidBuffer, then changed byte by byte so that each case tests one field. File tests write their
 * content into a temporary home and check both the result code and what the buffer or file holds
 * afterwards.
 */
#include "support/TestFiles.h"

#include "edid/EdidData.h"
#include "edid/EdidFile.h"
#include "i18n/Messages.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Reads a fixture from the edid folder and converts its bytes with EdidFromBytes.
EdidBuffer fixture(const QString &name)
{
    return EdidFromBytes(test::readBytes(test::fixturePath(u"edid/"_s + name)));
}

TEST(EdidText, AllZeroBufferIsSixteenLinesOfSixteenPairs)
{
    // One line is 16 "00" pairs joined by blanks and ended by CRLF; 16 such lines cover all 256
    // bytes.
    const QString line = QStringList(16, u"00"_s).join(u' ') + u"\r\n"_s;
    EXPECT_EQ(EdidHexText(EdidBuffer {}), line.repeated(16));
}

TEST(EdidText, WritePacketBytesAreUpperCaseHexWithoutTrailingBlank)
{
    const EdidBuffer tv = fixture(u"hdmi_tv.bin"_s);
    EXPECT_EQ(EdidBytesText(tv, 0, 16), u"00 FF FF FF FF FF FF 00 69 94 42 00 00 00 00 00"_s);
    // Offset 240 starts the last 16-byte part; its text ends on the final pair, with no blank
    // after it.
    EXPECT_EQ(EdidBytesText(tv, 240, 16).right(5), u"00 82"_s);
    EXPECT_TRUE(EdidHexText(tv).startsWith(u"00 FF FF FF FF FF FF 00 69 94 42 00 00 00 00 00\r\n"_s));
}

// A case names a change to a fresh copy of the TV fixture, whether ParseEdid must accept the
// result, and the fields expected when it does.
struct ParseCase
{
    const char *name;
    std::function<void(EdidBuffer &)> change;
    bool ok;
    const char *native;
    const char *monitor;
    bool audio;
};

TEST(ParseEdid, Cases)
{
    const ParseCase cases[] = {
        { "tv as built", [](EdidBuffer &) {}, true, "1920x1080p60", "ZELTA TV", true },
        { "no preferred timing bit: no native mode and no name", [](EdidBuffer &b) { b[24] &= ~0x02; }, true,
            "", "", true },
        { "wrong header", [](EdidBuffer &b) { b[7] = 0x01; }, false, "", "", false },
        { "version 2", [](EdidBuffer &b) { b[18] = 2; }, false, "", "", false },
        { "native timing with pixel clock 0", [](EdidBuffer &b) { b[54] = b[55] = 0; }, false, "", "",
            false },
        // A pixel clock with a zero total width would divide by zero.
        { "native timing with zero total width",
            [](EdidBuffer &b) {
                // All three of bytes 56, 57 and 58 are cleared, while the pixel clock at bytes 54
                // and 55 is left as built.
                b[56] = b[57] = 0;
                b[58] = 0;
            },
            false, "", "", false },
        { "interlaced", [](EdidBuffer &b) { b[71] |= 0x80; }, true, "1920x1080i60", "ZELTA TV", true },
        { "name with a line feed and blanks inside the 13 bytes",
            [](EdidBuffer &b) {
                // Thirteen bytes go into offsets 95 to 107: a leading blank, "Wall", a line feed
                // and blank padding; the expected name keeps only "Wall".
                const QByteArray name = " Wall\n       ";
                for (int k = 0; k < 13; ++k)
                    b[90 + 5 + k] = quint8(name.at(k));
            },
            true, "1920x1080p60", "Wall", true },
        { "no audio bit", [](EdidBuffer &b) { b[131] &= ~0x40; }, true, "1920x1080p60", "ZELTA TV", false },
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh fixture, so changes never build up across cases.
        EdidBuffer b = fixture(u"hdmi_tv.bin"_s);
        c.change(b);
        EdidSummary s;
        EXPECT_EQ(ParseEdid(b, s), c.ok);
        // The summary fields of a refused buffer are not checked.
        if (!c.ok)
            continue;
        EXPECT_EQ(s.nativeMode, QString::fromLatin1(c.native));
        EXPECT_EQ(s.monitorName, QString::fromLatin1(c.monitor));
        EXPECT_EQ(s.basicAudio, c.audio);
        // Every accepted case still reports the fixture's revision 3.
        EXPECT_EQ(s.revision, 3);
    }
}

TEST(ParseEdid, SummaryLinesAndUnknownFormat)
{
    Messages messages;
    // The default Messages give Russian text. Lines end in CRLF, and the DVI monitor gets no audio
    // line.
    EXPECT_EQ(EdidSummaryText(fixture(u"hdmi_tv.bin"_s), messages),
        u"Родное разрешение: 1920x1080p60\r\nПоддерживает аудио\r\nМодель: ZELTA TV\r\nEDID: 1.3\r\n"_s);
    EXPECT_EQ(EdidSummaryText(fixture(u"dvi_monitor.bin"_s), messages),
        u"Родное разрешение: 1280x1024p60\r\nМодель: QK DVI 19\r\nEDID: 1.3\r\n"_s);
    // An all-zero buffer yields one message with no line end.
    EXPECT_EQ(EdidSummaryText(EdidBuffer {}, messages), u"Формат EDID не распознан"_s);
}

TEST(EdidFile, LoadsFullAndShortFilesAndRefusesOtherLengths)
{
    test::TempHome home;
    const QByteArray tv = test::readBytes(test::fixturePath(u"edid/hdmi_tv.bin"_s));
    struct Case
    {
        const char *name;
        QByteArray content;
        EdidLoad result;
    } cases[] = {
        { "256 bytes", tv, EdidLoad::Full },
        { "128 bytes", tv.left(128), EdidLoad::Short },
        { "255 bytes", tv.left(255), EdidLoad::WrongLength },
        { "512 bytes", tv + tv, EdidLoad::WrongLength },
        { "empty", QByteArray(), EdidLoad::WrongLength },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its content to the same x.bin, overwriting the file from the case
        // before.
        const QString path = home.file(u"x.bin"_s);
        ASSERT_TRUE(test::writeBytes(path, c.content));
        EdidBuffer buffer;
        // The 0xAA fill shows whether a refused load touched the buffer.
        buffer.fill(0xAA);
        EXPECT_EQ(LoadEdidFile(path, buffer), c.result);
        if (c.result == EdidLoad::WrongLength) {
            EXPECT_EQ(buffer[0], 0xAA) << "the buffer stays as it was";
            continue;
        }
        // The loaded buffer begins with the file's bytes; for a short file, the upper 128 bytes
        // are zero.
        EXPECT_EQ(EdidToBytes(buffer).left(c.content.size()), c.content);
        if (c.result == EdidLoad::Short) {
            EXPECT_EQ(EdidToBytes(buffer).mid(128), QByteArray(128, '\0'));
        }
    }
    EdidBuffer buffer {};
    QString error;
    // A missing file gives ReadError and fills the optional error text.
    EXPECT_EQ(LoadEdidFile(home.file(u"missing.bin"_s), buffer, &error), EdidLoad::ReadError);
    EXPECT_FALSE(error.isEmpty());
}

TEST(EdidFile, SaveWritesExactly256BytesOverALongerFileAndReportsErrors)
{
    test::TempHome home;
    const QString path = home.file(u"out.edid"_s);
    // A 1000-byte file is in place first, so the save must shorten the file, not only overwrite
    // its start.
    ASSERT_TRUE(test::writeBytes(path, QByteArray(1000, 'x')));
    EdidBuffer shortEdid = fixture(u"one_block.bin"_s);
    // An empty string means success; a failure returns an error text.
    EXPECT_EQ(SaveEdidFile(path, shortEdid), QString());
    const QByteArray saved = test::readBytes(path);
    ASSERT_EQ(saved.size(), 256);
    EXPECT_EQ(saved.left(128), test::readBytes(test::fixturePath(u"edid/one_block.bin"_s)));
    EXPECT_EQ(saved.mid(128), QByteArray(128, '\0'));

    // A folder that is not there: an error, and nothing written.
    EXPECT_FALSE(SaveEdidFile(home.file(u"no/such/folder/x.bin"_s), shortEdid).isEmpty());
    // A folder where the file should be: an error, and the folder stays.
    QDir(home.path()).mkdir(u"taken"_s);
    // A folder at the target path makes the save fail and leaves the folder in place.
    EXPECT_FALSE(SaveEdidFile(home.file(u"taken"_s), shortEdid).isEmpty());
    EXPECT_TRUE(QFileInfo(home.file(u"taken"_s)).isDir());
}

} // namespace
} // namespace qk
