/*
 * Tests SwitchLog, which appends JSON lines to one file per month, named switching-YYYY-MM.jsonl,
 * under its folder. read() gathers the lines from every month file, oldest first, and a filter
 * narrows them by device, output and time. Lines it cannot parse are skipped and counted, and a
 * torn last line is healed on the next append. Month files older than twelve months are removed,
 * while other files in the folder are kept. LogRig gives the log a clock the test sets, and that
 * clock decides both the file names and the time of untimed lines.
 */
#include "operator/SwitchLog.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qk;
using namespace qk::test;
using namespace Qt::StringLiterals;

namespace {

// Times default to noon UTC, which the filter cases below use as exact edges.
QDateTime utc(int y, int mo, int d, int h = 12, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

// The name is made from the key's last two characters, e.g. "00:1A:2B:3C:4D:5E" gives "Room 5E".
// Panel lines get no batch, and the others get "b-" plus the output.
SwitchLogEntry entry(const QDateTime &time, const QString &device, int output, int from, int to,
    SwitchSource source = SwitchSource::Click)
{
    SwitchLogEntry e;
    e.time = time;
    e.deviceKey = device;
    e.deviceName = u"Room "_s + device.right(2);
    e.output = output;
    e.previousInput = from;
    e.newInput = to;
    e.user = u"anna"_s;
    e.source = source;
    if (source != SwitchSource::Panel)
        e.batch = u"b-"_s + QString::number(output);
    return e;
}

// A log whose clock the test sets.
struct LogRig
{
    QTemporaryDir dir;
    QDateTime now = utc(2026, 12, 13);
    // The lambda reads now at each call, so a test can move the clock between appends.
    SwitchLog log { dir.filePath(u"switching-log"_s), [this] { return now; } };

    QString file(const QString &name) const { return log.folder() + u'/' + name; }
    QStringList files() const
    {
        // Sorted by name, so "notes.txt" comes before every "switching-" file.
        return QDir(log.folder()).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
};

struct LineCase
{
    const char *name;
    SwitchLogEntry entry;
    QByteArray line;
};

TEST(SwitchLog, WritesEachLineByteExactAndReadsItBack)
{
    // 7 ms is written as ".007Z", always three digits.
    SwitchLogEntry click = entry(utc(2026, 12, 13, 4, 26, 16, 7), u"00:1A:2B:3C:4D:5E"_s, 3, 1, 2);
    SwitchLogEntry forced = click;
    forced.source = SwitchSource::Client;
    forced.forced = true;
    SwitchLogEntry undo = click;
    undo.source = SwitchSource::Undo;
    undo.batch = u"u1"_s;
    undo.undoes = u"b-3"_s;
    // Panel lines have no batch; the name shows what needs escaping.
    SwitchLogEntry panel = entry(utc(2026, 12, 13, 23, 59, 59, 999), u"AA"_s, 16, 0, 4, SwitchSource::Panel);
    panel.deviceName = u"Зал \"A\"\\1\n\t\x01"_s;
    // 00:59:59.999 at +01:00 is 23:59:59.999Z on the 13th, so the line goes to the December file.
    panel.time = QDateTime(QDate(2026, 12, 14), QTime(0, 59, 59, 999), QTimeZone(3600));

    // Keys keep a fixed order; forced appears only when true, undoes only when set, and batch only
    // when present.
    const LineCase cases[] = {
        { "click", click,
            R"({"time":"2026-12-13T04:26:16.007Z","device":"00:1A:2B:3C:4D:5E","name":"Room 5E","output":3,)"
            R"("from":1,"to":2,"user":"anna","source":"click","batch":"b-3"})" },
        { "forced", forced,
            R"({"time":"2026-12-13T04:26:16.007Z","device":"00:1A:2B:3C:4D:5E","name":"Room 5E","output":3,)"
            R"("from":1,"to":2,"user":"anna","source":"client","forced":true,"batch":"b-3"})" },
        { "undo", undo,
            R"({"time":"2026-12-13T04:26:16.007Z","device":"00:1A:2B:3C:4D:5E","name":"Room 5E","output":3,)"
            R"("from":1,"to":2,"user":"anna","source":"undo","batch":"u1","undoes":"b-3"})" },
        { "panel, local time, escaped name", panel,
            "{\"time\":\"2026-12-13T23:59:59.999Z\",\"device\":\"AA\",\"name\":\"\xd0\x97\xd0\xb0\xd0\xbb "
            "\\\"A\\\"\\\\1\\n\\t\\u0001\",\"output\":16,\"from\":0,\"to\":4,\"user\":\"anna\",\"source\":"
            "\"panel\"}" },
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(c.name);
        LogRig rig;
        ASSERT_TRUE(rig.log.append({ c.entry })) << rig.log.lastError().toStdString();
        // Each line ends in a single '\n'.
        EXPECT_EQ(readBytes(rig.file(u"switching-2026-12.jsonl"_s)), c.line + '\n');
        const QList<SwitchLogEntry> back = rig.log.read();
        ASSERT_EQ(back.size(), 1);
        SwitchLogEntry expected = c.entry;
        // Lines are read back in UTC; the next check shows the instant is unchanged.
        expected.time = expected.time.toUTC();
        EXPECT_EQ(back.first(), expected);
        EXPECT_EQ(back.first().time, c.entry.time);
    }
}

TEST(SwitchLog, SourceWordsRoundTrip)
{
    for (SwitchSource s : { SwitchSource::Click, SwitchSource::Preset, SwitchSource::Take, SwitchSource::Undo,
             SwitchSource::Client, SwitchSource::Panel })
        EXPECT_EQ(switchSourceFromWord(switchSourceWord(s)), s) << switchSourceWord(s).toStdString();
    EXPECT_EQ(switchSourceWord(SwitchSource::Panel), u"panel"_s);
    // Words are matched with case, and an empty word maps to no source.
    EXPECT_FALSE(switchSourceFromWord(u"Click"_s));
    EXPECT_FALSE(switchSourceFromWord(QString()));
}

TEST(SwitchLog, LineWithoutTimeTakesTheClock)
{
    LogRig rig;
    rig.now = utc(2026, 11, 30, 23, 59, 59, 500);
    // An entry with no time takes the clock's time, and the clock's month picks the file:
    // 2026-11-30 23:59:59.5 lands in November.
    SwitchLogEntry e = entry({}, u"AA"_s, 1, 1, 2);
    ASSERT_TRUE(rig.log.append({ e }));
    EXPECT_EQ(rig.files(), QStringList { u"switching-2026-11.jsonl"_s });
    ASSERT_EQ(rig.log.read().size(), 1);
    EXPECT_EQ(rig.log.read().first().time, rig.now);
}

TEST(SwitchLog, FiltersByDeviceOutputAndTime)
{
    LogRig rig;
    // Written out of order and across a month end: read() gives them oldest first.
    const QList<SwitchLogEntry> lines {
        entry(utc(2026, 12, 2), u"AA:01"_s, 1, 1, 2), // 0
        entry(utc(2026, 11, 30, 23), u"AA:01"_s, 2, 3, 4), // 1
        entry(utc(2026, 12, 1), u"BB:02"_s, 1, 0, 1, SwitchSource::Panel), // 2
        entry(utc(2026, 12, 3), u"AA:01"_s, 1, 2, 3), // 3
    };
    // One append spreads the lines over two month files.
    ASSERT_TRUE(rig.log.append(lines));
    EXPECT_EQ(rig.files(), (QStringList { u"switching-2026-11.jsonl"_s, u"switching-2026-12.jsonl"_s }));

    struct Case
    {
        const char *name;
        SwitchLogFilter filter;
        QList<int> expected; // indices into lines, in the order read
    };
    const Case cases[] = {
        { "everything, oldest first", {}, { 1, 2, 0, 3 } },
        { "device, any case", { u"aa:01"_s, 0, {}, {} }, { 1, 0, 3 } },
        { "device and output", { u"AA:01"_s, 1, {}, {} }, { 0, 3 } },
        { "output of every device", { {}, 1, {}, {} }, { 2, 0, 3 } },
        { "since is inclusive", { {}, 0, utc(2026, 12, 2), {} }, { 0, 3 } },
        { "until is inclusive", { {}, 0, {}, utc(2026, 12, 1) }, { 1, 2 } },
        { "a window in one month", { {}, 0, utc(2026, 12, 1, 13), utc(2026, 12, 2, 12) }, { 0 } },
        { "since in local time", { {}, 0, QDateTime(QDate(2026, 12, 1), QTime(0, 30), QTimeZone(3600)), {} },
            { 2, 0, 3 } },
        { "unknown device", { u"CC"_s, 0, {}, {} }, {} },
        { "after the last line", { {}, 0, utc(2027, 1, 1), {} }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<SwitchLogEntry> expected;
        for (int i : c.expected)
            expected << lines.at(i);
        // read() with a filter, like the plain one, returns lines oldest first.
        EXPECT_EQ(rig.log.read(c.filter), expected);
    }
}

TEST(SwitchLog, SkipsLinesItCannotReadAndHealsATornEnd)
{
    LogRig rig;
    const SwitchLogEntry good = entry(utc(2026, 12, 1), u"AA"_s, 1, 1, 2);
    ASSERT_TRUE(QDir().mkpath(rig.log.folder()));
    const QByteArray goodLine = SwitchLogLine(good);
    // After the good line come seven bad candidates: not JSON, empty, an unknown source, output 0,
    // an unreadable time, an array, and a torn copy of the good line.
    ASSERT_TRUE(writeBytes(rig.file(u"switching-2026-12.jsonl"_s),
        goodLine
            + "\n"
              "not json\n"
              "\n"
              R"({"time":"2026-12-01T12:00:00.000Z","device":"AA","output":1,"from":1,"to":2,"source":"magic"})"
              "\n"
              R"({"time":"2026-12-01T12:00:00.000Z","device":"AA","output":0,"from":1,"to":2,"source":"click"})"
              "\n"
              R"({"time":"yesterday","device":"AA","output":1,"from":1,"to":2,"source":"click"})"
              "\n"
              R"(["array"])"
              "\n"
            + goodLine.left(40)));
    // A file of another name in the folder is neither read nor removed.
    ASSERT_TRUE(writeBytes(rig.file(u"notes.txt"_s), "kept"));

    EXPECT_EQ(rig.log.read(), QList<SwitchLogEntry> { good });
    // Seven bad candidates but six skipped: the empty line is not counted.
    EXPECT_EQ(rig.log.skippedLines(), 6);

    // The next line starts on a line of its own instead of being joined to the torn one.
    const SwitchLogEntry next = entry(utc(2026, 12, 13), u"AA"_s, 2, 4, 1);
    // The append first ends the torn line, so it is still skipped and the count stays 6, counted
    // per read.
    ASSERT_TRUE(rig.log.append({ next }));
    EXPECT_EQ(rig.log.read(), (QList<SwitchLogEntry> { good, next }));
    EXPECT_EQ(rig.log.skippedLines(), 6);
    EXPECT_TRUE(
        readBytes(rig.file(u"switching-2026-12.jsonl"_s)).endsWith("\n" + SwitchLogLine(next) + "\n"));
    // The folder's other file is left in place.
    EXPECT_TRUE(QFile::exists(rig.file(u"notes.txt"_s)));
}

TEST(SwitchLog, KeepsTwelveMonthsBeforeTheClocksMonth)
{
    LogRig rig;
    for (int month = 1; month <= 12; ++month) {
        rig.now = utc(2026, month, 10);
        ASSERT_TRUE(rig.log.append({ entry({}, u"AA"_s, 1, month, month + 1) }));
    }
    ASSERT_EQ(rig.files().size(), 12);
    ASSERT_TRUE(writeBytes(rig.file(u"notes.txt"_s), "kept"));

    // January 2027: January 2026 is twelve months back and still kept.
    rig.now = utc(2027, 1, 1, 0, 0, 0, 1);
    ASSERT_TRUE(rig.log.append({ entry({}, u"AA"_s, 1, 13, 14) }));
    // The January 2027 file makes 13 month files plus notes.txt.
    EXPECT_EQ(rig.files().size(), 14);
    EXPECT_EQ(rig.files().first(), u"notes.txt"_s);
    EXPECT_EQ(rig.files().at(1), u"switching-2026-01.jsonl"_s);

    // March 2027: January and February 2026 go; a line written with an older time is still
    // written (then dropped with its month).
    rig.now = utc(2027, 3, 31, 23, 59, 59);
    ASSERT_TRUE(rig.log.append({ entry({}, u"AA"_s, 1, 14, 15) }));
    const QStringList files = rig.files();
    EXPECT_EQ(files.size(), 13);
    EXPECT_FALSE(files.contains(u"switching-2026-02.jsonl"_s));
    EXPECT_TRUE(files.contains(u"switching-2026-03.jsonl"_s));
    EXPECT_TRUE(files.contains(u"switching-2027-03.jsonl"_s));
    EXPECT_TRUE(files.contains(u"notes.txt"_s));
    // The oldest line left is March 2026's, whose previous input was the month number, 3.
    EXPECT_EQ(rig.log.read().first().previousInput, 3);
}

TEST(SwitchLog, ReportsAFailedAppend)
{
    QTemporaryDir dir;
    // Root may write anywhere: a folder that cannot exist (its parent is a file) and a month
    // file that is a folder fail for every user.
    ASSERT_TRUE(writeBytes(dir.filePath(u"file"_s), "x"));
    SwitchLog underFile(dir.filePath(u"file/switching-log"_s), [] { return utc(2026, 12, 13); });
    // The folder cannot be made under a file; the error names that path and read returns nothing.
    EXPECT_FALSE(underFile.append({ entry({}, u"AA"_s, 1, 1, 2) }));
    EXPECT_TRUE(underFile.lastError().contains(u"file/switching-log"_s))
        << underFile.lastError().toStdString();
    EXPECT_TRUE(underFile.read().isEmpty());

    SwitchLog blocked(dir.filePath(u"log"_s), [] { return utc(2026, 12, 13); });
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"log/switching-2026-12.jsonl"_s)));
    EXPECT_FALSE(blocked.append({ entry({}, u"AA"_s, 1, 1, 2) }));
    EXPECT_TRUE(blocked.lastError().contains(u"switching-2026-12.jsonl"_s))
        << blocked.lastError().toStdString();
    // Another month's line still goes to its own file, and a later success clears the error.
    EXPECT_TRUE(blocked.append({ entry(utc(2026, 11, 1), u"AA"_s, 1, 1, 2) }));
    EXPECT_TRUE(blocked.lastError().isEmpty());
}

TEST(SwitchLog, BatchIdsAreUnique)
{
    const QString a = SwitchLog::newBatchId();
    EXPECT_FALSE(a.isEmpty());
    // Two ids taken one after another differ.
    EXPECT_NE(a, SwitchLog::newBatchId());
}

} // namespace
