/*
 * Tests IniFile, the line-based INI reader and writer. Reading splits on CR, CR LF or LF CR, drops
 * a lone LF, chooses ANSI or UTF-8 by mode and leading mark, and parses key=value pairs. Writing
 * encodes each line with CR LF, and the target changes only when CloseIni commits. An abandoned
 * object, a reopen or a failed write leaves the old file and no other entry in the folder. Further
 * cases cover the UTF-8 line codec with surrogates, the stamp comment, error codes and the files
 * log category.
 */
#include "base/IniFile.h"
#include "Version.h"
#include "base/FileApi.h"
#include "support/LogCapture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <csignal>

#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

// The UTF-8 byte order mark: under Auto it selects UTF-8 when it starts the file, and Utf8 and
// Auto write it before the first line.
const QByteArray kBom("\xEF\xBB\xBF");

// Every line ReadIniLine delivers until AtEnd, the last one included.
QStringList readAllLines(const QString &path, EncodingMode mode)
{
    IniFile file;
    QStringList lines;
    // A failed open yields an empty list, which no read case expects, so it shows up as a
    // mismatch.
    if (!file.OpenIniForRead(path, mode))
        return lines;
    // AtEnd is tested before each read, so a file ending in a line break yields one extra empty
    // line, and an empty file still yields one empty line.
    while (!file.AtEnd()) {
        file.ReadIniLine();
        lines.append(file.LastValue());
    }
    EXPECT_TRUE(file.CloseIni());
    return lines;
}

// Requires every write and the commit to report success, then returns the bytes that actually
// reached the disk.
QByteArray writeLines(const QString &path, EncodingMode mode, const QStringList &lines)
{
    IniFile file;
    EXPECT_TRUE(file.OpenIniForWrite(path, mode));
    for (const QString &line : lines)
        EXPECT_EQ(file.WriteIniLine(line), 0);
    EXPECT_TRUE(file.CloseIni());
    EXPECT_EQ(file.LastError(), 0);
    return readBytes(path);
}

QStringList folderEntries(const QString &folder)
{
    // Hidden entries are listed too, so any extra file a writer leaves beside its target would
    // fail the comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(IniFile, LineEndsEncodingsAndByteOrderMark)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        EncodingMode mode;
        QStringList lines;
    };
    const QByteArray pr("\xD0\x9F\xD1\x80"); // "Пр" in UTF-8
    // A lone LF is discarded rather than ending a line, so three LF-ended lines read as one. CR,
    // CR LF and LF CR each end one line. The mark counts only at the very start of the file, and
    // an unknown mode number falls back to Auto.
    const Case cases[] = {
        { "LF only is one line", "a\nb\nc\n", EncodingMode::Auto, { u"abc"_s } },
        { "CR only", "a\rb\r", EncodingMode::Auto, { u"a"_s, u"b"_s, u""_s } },
        { "CR LF, no final end", "a\r\nb", EncodingMode::Auto, { u"a"_s, u"b"_s } },
        { "LF before CR", "a\n\rb", EncodingMode::Auto, { u"a"_s, u"b"_s } },
        { "empty file", "", EncodingMode::Auto, { u""_s } },
        { "mark switches Auto to UTF-8", kBom + pr + "\r\n" + pr, EncodingMode::Auto, { u"Пр"_s, u"Пр"_s } },
        { "UTF-8 without mark under Auto reads as ANSI", pr, EncodingMode::Auto, { u"РџСЂ"_s } },
        { "UTF-8 without mark under Utf8", pr, EncodingMode::Utf8, { u"Пр"_s } },
        { "mark dropped under Utf8NoBom", kBom + "x", EncodingMode::Utf8NoBom, { u"x"_s } },
        { "no mark check under Ansi", kBom + "x", EncodingMode::Ansi, { u"п»їx"_s } },
        { "mark only counts on the first line", "a\r" + kBom + "b", EncodingMode::Auto,
            { u"a"_s, u"п»їb"_s } },
        { "ANSI Cyrillic", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n", EncodingMode::Auto, { u"Привет"_s, u""_s } },
        { "unknown mode value behaves as Auto", kBom + pr, EncodingModeFromInt(7), { u"Пр"_s } },
        { "tabs are kept", "\tk\t=\tv\t", EncodingMode::Auto, { u"\tk\t=\tv\t"_s } },
    };
    TempHome home;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = home.file(u"read.ini"_s);
        ASSERT_TRUE(writeBytes(path, c.bytes));
        EXPECT_EQ(readAllLines(path, c.mode), c.lines);
    }
}

TEST(IniFile, ReadsCheckedInFiles)
{
    // A generated file (UTF-8, mark, CR LF) and a hand-made one in ANSI with LF line ends.
    EXPECT_EQ(readAllLines(fixturePath(u"ini/utf8_bom_crlf.ini"_s), EncodingMode::Auto),
        (QStringList { u";stamp"_s, u"Name=Зал №1"_s, u"Route=1 2 3"_s, u""_s }));
    // This fixture uses LF line ends, which the reader drops, so its lines run together into one
    // value.
    EXPECT_EQ(readAllLines(fixturePath(u"ini/ansi_lf.ini"_s), EncodingMode::Auto),
        (QStringList { u"model=Матрица 4x4inputs=4"_s }));
}

TEST(IniFile, Utf8LineDecoder)
{
    // Surrogate pairs travel as two three-byte sequences, while a four-byte sequence becomes a
    // single U+FFFD. The two-byte form C0 80 decodes to U+0000, and each stray or truncated byte
    // becomes one replacement character.
    const std::pair<QByteArray, QString> cases[] = {
        { "Az", u"Az"_s },
        { "\xC3\xA9", u"é"_s },
        { "\xE2\x82\xAC", u"€"_s },
        { "\xDF\xBF\xE0\xA0\x80", u"\u07FF\u0800"_s },
        // Surrogate halves written separately read back as the pair.
        { "\xED\xA0\xBD\xED\xB8\x80", u"😀"_s },
        // A four-byte sequence is one replacement character.
        { "a\xF0\x9F\x98\x80z", u"a\uFFFDz"_s },
        { "a\x80z", u"a\uFFFDz"_s },
        { "\xC3", u"\uFFFD"_s },
        { "\xE2\x82z", u"\uFFFDz"_s },
        // A lead byte followed by too many continuation bytes swallows them all.
        { "\xC3\xA9\xA9z", u"\uFFFDz"_s },
        { "\xFF\xFE", u"\uFFFD\uFFFD"_s },
        { "\xC0\x80", QString(QChar(u'\0')) },
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(DecodeUtf8Line(bytes), text) << bytes.toHex().constData();
}

TEST(IniFile, Utf8LineEncoder)
{
    const std::pair<QString, QByteArray> cases[] = {
        { u"A"_s, "A" },
        { u"é"_s, "\xC3\xA9" },
        { u"\u07FF\u0800"_s, "\xDF\xBF\xE0\xA0\x80" },
        { u"€"_s, "\xE2\x82\xAC" },
        { u"😀"_s, "\xED\xA0\xBD\xED\xB8\x80" },
        { u"\uFFFF"_s, "\xEF\xBF\xBF" },
    };
    // The encoder mirrors the decoder: a character beyond the basic plane becomes its two
    // surrogates of three bytes each, and every case must round-trip.
    for (const auto &[text, bytes] : cases) {
        EXPECT_EQ(EncodeUtf8Line(text), bytes) << text.toStdString();
        EXPECT_EQ(DecodeUtf8Line(EncodeUtf8Line(text)), text);
    }
}

TEST(IniFile, KeyValuePairs)
{
    struct Case
    {
        QString line;
        bool isPair;
        QString key;
        QString value;
    };
    // ReadIniPair splits at the first '=' and trims spaces but not tabs around key and value.
    // After trimming, a line starting with ';' is a comment: the call returns false yet still
    // fills key and value. A line without '=' is a key with an empty value, and a leading '='
    // leaves the rest of the text in the key.
    const Case cases[] = {
        { u"  MainX  =  120  "_s, true, u"MainX"_s, u"120"_s },
        { u"Key="_s, true, u"Key"_s, u""_s },
        { u"; comment"_s, false, u"; comment"_s, u""_s },
        { u"   ;x=1"_s, false, u";x"_s, u"1"_s },
        { u"=text"_s, true, u"text"_s, u""_s },
        { u"    "_s, false, u""_s, u""_s },
        { u""_s, false, u""_s, u""_s },
        { u"Key\t=v"_s, true, u"Key\t"_s, u"v"_s },
        { u"model"_s, true, u"model"_s, u""_s },
        { u"a = b = c"_s, true, u"a"_s, u"b = c"_s },
        { u"k=v ; not a comment"_s, true, u"k"_s, u"v ; not a comment"_s },
        { u"q=\"quoted\""_s, true, u"q"_s, u"\"quoted\""_s },
        { u"Last=no line end"_s, true, u"Last"_s, u"no line end"_s },
    };
    TempHome home;
    QStringList lines;
    for (const Case &c : cases)
        lines.append(c.line);
    const QString path = home.file(u"pairs.ini"_s);
    // The lines are joined with CR LF and no final line end, so the last pair is read with AtEnd
    // already true.
    ASSERT_TRUE(writeBytes(path, EncodeUtf8Line(lines.join(u"\r\n"_s))));

    IniFile file;
    ASSERT_TRUE(file.OpenIniForRead(path, EncodingMode::Auto));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        ASSERT_FALSE(file.AtEnd());
        EXPECT_EQ(file.ReadIniPair(), c.isPair);
        EXPECT_EQ(file.LastKey(), c.key);
        EXPECT_EQ(file.LastValue(), c.value);
    }
    // The last pair came with AtEnd already set.
    EXPECT_TRUE(file.AtEnd());

    IniFile quoted;
    ASSERT_TRUE(writeBytes(path, "\"k\"=\"v\"x"));
    ASSERT_TRUE(quoted.OpenIniForRead(path, EncodingMode::Auto));
    // Given quote strings, ReadIniPair strips them from key and value, and the text after the
    // closing quote is dropped.
    EXPECT_TRUE(quoted.ReadIniPair(u"\""_s, u"\""_s));
    EXPECT_EQ(quoted.LastKey(), u"k"_s);
    EXPECT_EQ(quoted.LastValue(), u"v"_s);
}

TEST(IniFile, MissingOrUnreadableFileYieldsNoLines)
{
    TempHome home;
    IniFile file;
    // A failed open leaves the object at end with empty values, so a read loop stops at once;
    // CloseIni on it still returns true.
    EXPECT_FALSE(file.OpenIniForRead(home.file(u"missing.ini"_s), EncodingMode::Auto));
    EXPECT_EQ(file.LastError(), kErrorFileNotFound);
    EXPECT_TRUE(file.AtEnd());
    EXPECT_FALSE(file.ReadIniPair());
    EXPECT_EQ(file.LastValue(), QString());

    EXPECT_FALSE(file.OpenIniForRead(home.path(), EncodingMode::Auto)); // a folder
    EXPECT_NE(file.LastError(), 0);
    EXPECT_TRUE(file.AtEnd());
    EXPECT_TRUE(file.CloseIni());
}

TEST(IniFile, WrittenBytes)
{
    struct Case
    {
        const char *what;
        EncodingMode mode;
        QStringList lines;
        QByteArray bytes;
    };
    // Every written line ends in CR LF. The mark is written once, and only if at least one line is
    // written. Inside a line, CR LF, CR and LF each become spaces, so CR LF turns into two spaces.
    const Case cases[] = {
        { "Cyrillic under Utf8", EncodingMode::Utf8, { u"Привет"_s },
            kBom + "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\n" },
        { "mark only before the first line", EncodingMode::Utf8, { u"a"_s, u""_s, u"b"_s },
            kBom + "a\r\n\r\nb\r\n" },
        { "Auto writes like Utf8", EncodingMode::Auto, { u"é"_s }, kBom + "\xC3\xA9\r\n" },
        { "Utf8NoBom", EncodingMode::Utf8NoBom, { u"é"_s }, "\xC3\xA9\r\n" },
        { "Ansi, unmappable as ?", EncodingMode::Ansi, { u"Ёж€é"_s }, "\xA8\xE6\x88?\r\n" },
        { "surrogate halves apart", EncodingMode::Utf8NoBom, { u"😀"_s }, "\xED\xA0\xBD\xED\xB8\x80\r\n" },
        { "no lines, no mark", EncodingMode::Utf8, {}, "" },
        { "line breaks inside a line are spaces", EncodingMode::Utf8NoBom,
            { u"Name=a\r\nLastCONN=b\rc\nd"_s }, "Name=a  LastCONN=b c d\r\n" },
    };
    TempHome home;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(writeLines(home.file(u"out.ini"_s), c.mode, c.lines), c.bytes);
    }
}

TEST(IniFile, WriteThenReadRoundTripWithStamp)
{
    TempHome home;
    const QString path = home.file(u"device.ini"_s);
    // The stamp is a ';' comment: ReadIniPair returns false for it while LastKey still holds its
    // text up to the first '='.
    const QString stamp = StampLine(u"user data"_s);
    writeLines(path, EncodingMode::Utf8, { stamp, u"Name=Зал «Север» 😀"_s, u"Empty="_s });
    IniFile file;
    ASSERT_TRUE(file.OpenIniForRead(path, EncodingMode::Auto));
    EXPECT_FALSE(file.ReadIniPair()); // the stamp is a comment
    EXPECT_EQ(file.LastKey(), stamp.section(u'=', 0, 0).trimmed());
    EXPECT_TRUE(file.ReadIniPair());
    EXPECT_EQ(file.LastValue(), u"Зал «Север» 😀"_s);
    EXPECT_TRUE(file.ReadIniPair());
    EXPECT_EQ(file.LastKey(), u"Empty"_s);
    EXPECT_FALSE(file.ReadIniPair()); // the empty line after the last CR LF
    EXPECT_TRUE(file.AtEnd());
}

TEST(IniFile, StampLine)
{
    // A fixed local time makes the stamp exact; its version part comes from kVersionMajor and
    // kVersionRevision.
    const QDateTime at(QDate(2026, 12, 12), QTime(5, 3, 15), Qt::LocalTime);
    EXPECT_EQ(StampLine(u"user data"_s, at),
        u";Quillon Kestrelix v%1.%2 user data  - created automatically at 2026-12-12 05:03:15"_s
            .arg(kVersionMajor)
            .arg(kVersionRevision));
}

TEST(IniFile, NothingReachesTheOldFileBeforeCommit)
{
    TempHome home;
    const QString path = home.file(u"settings.ini"_s);
    const QByteArray old = kBom + "MainX=1\r\n";
    ASSERT_TRUE(writeBytes(path, old));
    {
        IniFile file;
        ASSERT_TRUE(file.OpenIniForWrite(path, EncodingMode::Utf8));
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(file.WriteIniLine(u"Line%1=%1"_s.arg(i)), 0);
        // A thousand uncommitted lines have not touched the target; its old bytes are still in
        // place.
        EXPECT_EQ(readBytes(path), old);
        // Destroyed without CloseIni: as if the program died here.
    }
    EXPECT_EQ(readBytes(path), old);
    // No other entry is left in the folder, so the output abandoned by the destroyed object is
    // gone as well.
    EXPECT_EQ(folderEntries(home.path()), QStringList { u"settings.ini"_s });

    // Reopening a writer also drops the unfinished write.
    IniFile file;
    ASSERT_TRUE(file.OpenIniForWrite(path, EncodingMode::Utf8));
    file.WriteIniLine(u"Lost=1"_s);
    // Opening again on the same object discards the pending Lost=1 line and switches to the
    // no-mark mode, so only Kept=1 is committed, without a mark.
    ASSERT_TRUE(file.OpenIniForWrite(path, EncodingMode::Utf8NoBom));
    file.WriteIniLine(u"Kept=1"_s);
    EXPECT_TRUE(file.CloseIni());
    EXPECT_EQ(readBytes(path), QByteArray("Kept=1\r\n"));
    EXPECT_EQ(folderEntries(home.path()), QStringList { u"settings.ini"_s });
}

TEST(IniFile, FailedWriteKeepsTheOldFile)
{
    TempHome home;
    const QString path = home.file(u"device.ini"_s);
    const QByteArray old("Name=old\r\n");
    ASSERT_TRUE(writeBytes(path, old));

    // The file system refuses part of the data, as on a full disk.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The signal is ignored because exceeding RLIMIT_FSIZE would otherwise end the test process;
    // with it ignored, the write calls fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 4096 bytes is far below a thousand lines of about forty bytes each, so the writes must
    // overrun the limit.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool committed = true;
    int error = 0;
    {
        IniFile file;
        if (file.OpenIniForWrite(path, EncodingMode::Utf8)) {
            for (int i = 0; i < 1000; ++i)
                file.WriteIniLine(u"Line%1=................................"_s.arg(i));
        }
        // CloseIni is reached even if the open failed; the commit must report false with
        // kErrorDiskFull and leave the old bytes.
        committed = file.CloseIni();
        error = file.LastError();
    }
    // The limit and the handler are restored before anything is checked, so later tests run
    // without them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(committed);
    EXPECT_EQ(error, kErrorDiskFull);
    EXPECT_EQ(readBytes(path), old);
    EXPECT_EQ(folderEntries(home.path()), QStringList { u"device.ini"_s });
}

TEST(IniFile, WriterThatCannotStartFailsEveryStep)
{
    TempHome home;
    struct Case
    {
        const char *what;
        QString path;
    };
    ASSERT_TRUE(QDir(home.path()).mkdir(u"folder"_s));
    // Each path fails at open, and every later step must keep failing with a nonzero error;
    // nothing may be created elsewhere.
    const Case cases[] = {
        { "missing folder", home.file(u"nowhere/x.ini"_s) },
        { "target is a folder", home.file(u"folder"_s) },
        { "empty path", QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        IniFile file;
        EXPECT_FALSE(file.OpenIniForWrite(c.path, EncodingMode::Utf8));
        EXPECT_NE(file.LastError(), 0);
        EXPECT_NE(file.WriteIniLine(u"a=1"_s), 0);
        EXPECT_FALSE(file.CloseIni());
        EXPECT_NE(file.LastError(), 0);
    }
    EXPECT_EQ(folderEntries(home.path()), QStringList { u"folder"_s });
    EXPECT_TRUE(folderEntries(home.file(u"folder"_s)).isEmpty());

    IniFile neverOpened;
    // Writing on an object that was never opened gives kErrorInvalidHandle.
    EXPECT_EQ(neverOpened.WriteIniLine(u"a"_s), kErrorInvalidHandle);
}

TEST(IniFile, WritesAreTracedAndFailuresWarnOnce)
{
    TempHome home;
    const QString good = home.file(u"good.ini"_s);
    const QString bad = home.file(u"nowhere/bad.ini"_s);
    // Each write is one full open, write and commit cycle; the lambda returns whether the commit
    // succeeded.
    auto write = [](const QString &path) {
        IniFile file;
        file.OpenIniForWrite(path, EncodingMode::Utf8);
        file.WriteIniLine(u"a=1"_s);
        return file.CloseIni();
    };
    {
        // By default only the failure is reported.
        test::LogCapture log;
        EXPECT_TRUE(write(good));
        EXPECT_FALSE(write(bad));
        // Only the failing commit logs, as a single warning in quillon.files that names its path.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_EQ(log.lines().at(0).category, u"quillon.files"_s);
        EXPECT_EQ(log.lines().at(0).type, QtWarningMsg);
        EXPECT_TRUE(log.lines().at(0).text.contains(bad));
    }
    // With the category's debug level enabled, a successful commit logs "written " followed by the
    // path.
    test::LogCapture log(u"quillon.files.debug=true"_s);
    EXPECT_TRUE(write(good));
    EXPECT_EQ(log.texts(u"quillon.files"_s), QStringList { u"written "_s + good });
}

TEST(IniFile, RewriteKeepsPermissionsAndSeveralFilesCanBeOpen)
{
    TempHome home;
    const QString a = home.file(u"a.ini"_s);
    const QString b = home.file(u"b.ini"_s);
    ASSERT_TRUE(writeBytes(a, "old\r\n"));
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(a, perms));

    // A reader stays open on a.ini while a writer replaces it and still reads the old line; two
    // writers on different files commit independently and in either order.
    IniFile reader;
    IniFile writerA;
    IniFile writerB;
    ASSERT_TRUE(reader.OpenIniForRead(a, EncodingMode::Auto));
    ASSERT_TRUE(writerA.OpenIniForWrite(a, EncodingMode::Utf8NoBom));
    ASSERT_TRUE(writerB.OpenIniForWrite(b, EncodingMode::Ansi));
    writerA.WriteIniLine(u"new"_s);
    writerB.WriteIniLine(u"Б"_s);
    reader.ReadIniLine();
    EXPECT_EQ(reader.LastValue(), u"old"_s);
    EXPECT_TRUE(writerB.CloseIni());
    EXPECT_TRUE(writerA.CloseIni());

    EXPECT_EQ(readBytes(a), QByteArray("new\r\n"));
    // Under Ansi the Cyrillic letter is written as a single byte, followed by CR LF.
    EXPECT_EQ(readBytes(b), QByteArray("\xC1\r\n"));
    // Owner, group and other bits (the "user" bits only mirror the owner's).
    const auto mask = QFileDevice::Permissions::fromInt(0x7077);
    // The replacement file must keep the permissions set on the original.
    EXPECT_EQ(QFile::permissions(a) & mask, perms & mask);
}
