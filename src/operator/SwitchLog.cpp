/*
 * Keeps the switching log as JSON lines, one file per UTC month, in a folder beside the settings.
 * append() groups entries by month and writes each month's lines with one unbuffered append, then
 * deletes files older than kKeptMonths. read() scans the month files in name order and passes over
 * files outside the filter's range and lines that do not parse, returning the matching entries
 * sorted by time. Lines are written by a hand-built serializer and parsed back with QJsonDocument.
 * The source travels as a word from one table that both directions use.
 */
#include "operator/SwitchLog.h"

#include "base/LogCategories.h"
#include "base/PathText.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// Both directions use this one table, so a word and its source always round-trip.
constexpr std::array<std::pair<SwitchSource, QStringView>, 6> kSourceWords { {
    { SwitchSource::Click, u"click" },
    { SwitchSource::Preset, u"preset" },
    { SwitchSource::Take, u"take" },
    { SwitchSource::Undo, u"undo" },
    { SwitchSource::Client, u"client" },
    { SwitchSource::Panel, u"panel" },
} };

// A JSON string: quotes, backslashes and control characters escaped, everything else as UTF-8.
QByteArray jsonString(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    // Iterates UTF-16 units: surrogate pairs pass through whole, and toUtf8 encodes them.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    out += u'"';
    return out.toUtf8();
}

int monthIndex(QDate month)
{
    // Counts months from year 0, so months compare and subtract as integers: year 2000, month 3
    // gives 2000*12+2 = 24002.
    return month.year() * 12 + month.month() - 1;
}

// The month a log file holds, from its name; invalid for other files.
QDate monthOfFile(const QString &name)
{
    // Only the exact form switching-YYYY-MM.jsonl matches; a month out of range gives an invalid
    // QDate.
    static const QRegularExpression pattern(u"^switching-(\\d{4})-(\\d{2})\\.jsonl$"_s);
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), 1);
}

} // namespace

QString switchSourceWord(SwitchSource s)
{
    for (const auto &[source, word] : kSourceWords) {
        if (source == s)
            return word.toString();
    }
    // Empty for a value that is not in the table.
    return {};
}

std::optional<SwitchSource> switchSourceFromWord(const QString &word)
{
    for (const auto &[source, w] : kSourceWords) {
        if (w == word)
            return source;
    }
    // Matching is case-sensitive; an unknown word gives nullopt, which makes ParseSwitchLogLine
    // reject the line.
    return std::nullopt;
}

QByteArray SwitchLogLine(const SwitchLogEntry &e)
{
    // Times are written in UTC with milliseconds; the key order is fixed, and the optional keys
    // appear only when set.
    QByteArray line = "{\"time\":" + jsonString(e.time.toUTC().toString(Qt::ISODateWithMs));
    line += ",\"device\":" + jsonString(e.deviceKey);
    line += ",\"name\":" + jsonString(e.deviceName);
    line += ",\"output\":" + QByteArray::number(e.output);
    line += ",\"from\":" + QByteArray::number(e.previousInput);
    line += ",\"to\":" + QByteArray::number(e.newInput);
    line += ",\"user\":" + jsonString(e.user);
    line += ",\"source\":" + jsonString(switchSourceWord(e.source));
    if (e.forced)
        line += ",\"forced\":true";
    if (!e.batch.isEmpty())
        line += ",\"batch\":" + jsonString(e.batch);
    if (!e.undoes.isEmpty())
        line += ",\"undoes\":" + jsonString(e.undoes);
    line += '}';
    return line;
}

std::optional<SwitchLogEntry> ParseSwitchLogLine(QByteArrayView line)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    // Malformed JSON or a line that is no object is rejected, and read() counts it as skipped.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();

    SwitchLogEntry e;
    e.time = QDateTime::fromString(o.value(u"time"_s).toString(), Qt::ISODateWithMs);
    e.deviceKey = o.value(u"device"_s).toString();
    // A missing number becomes -1 and fails the checks below; inputs may be 0, but an output must
    // be 1 or more.
    e.output = int(o.value(u"output"_s).toInteger(-1));
    e.previousInput = int(o.value(u"from"_s).toInteger(-1));
    e.newInput = int(o.value(u"to"_s).toInteger(-1));
    const std::optional<SwitchSource> source = switchSourceFromWord(o.value(u"source"_s).toString());
    if (!e.time.isValid() || e.deviceKey.isEmpty() || e.output < 1 || e.previousInput < 0 || e.newInput < 0
        || !source)
        return std::nullopt;
    // Kept in UTC, like the filter bounds read() compares it with.
    e.time = e.time.toUTC();
    e.source = *source;
    e.deviceName = o.value(u"name"_s).toString();
    e.user = o.value(u"user"_s).toString();
    e.forced = o.value(u"forced"_s).toBool();
    e.batch = o.value(u"batch"_s).toString();
    e.undoes = o.value(u"undoes"_s).toString();
    return e;
}

QString SwitchLogFolder(const QString &settingsPath)
{
    // An empty settings path gives an empty folder, for which append fails and read returns
    // nothing.
    return settingsPath.isEmpty() ? QString() : FolderOf(settingsPath) + u"/switching-log"_s;
}

bool SwitchLogFilter::matches(const SwitchLogEntry &e) const
{
    // An empty key, output 0 or an invalid time each mean no restriction; both time bounds are
    // inclusive.
    return (deviceKey.isEmpty() || e.deviceKey.compare(deviceKey, Qt::CaseInsensitive) == 0)
        && (output == 0 || e.output == output) && (!since.isValid() || e.time >= since)
        && (!until.isValid() || e.time <= until);
}

SwitchLog::SwitchLog(QString folder, std::function<QDateTime()> clock)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
{ }

QDateTime SwitchLog::now() const
{
    // An injected clock fixes the time; without one, the system's UTC time is used.
    return m_clock ? m_clock().toUTC() : QDateTime::currentDateTimeUtc();
}

QString SwitchLog::newBatchId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString SwitchLog::monthFileName(QDate month)
{
    // Zero-padded: year 2000, month 3 gives switching-2000-03.jsonl, the form monthOfFile accepts.
    return u"switching-%1-%2.jsonl"_s.arg(month.year(), 4, 10, QChar(u'0'))
        .arg(month.month(), 2, 10, QChar(u'0'));
}

bool SwitchLog::append(const QList<SwitchLogEntry> &entries)
{
    // Cleared first; an empty list succeeds without touching the folder or pruning.
    m_lastError.clear();
    if (entries.isEmpty())
        return true;
    if (m_folder.isEmpty()) {
        m_lastError = u"no folder to keep the switching log in"_s;
        return false;
    }
    if (!QDir().mkpath(m_folder)) {
        m_lastError = u"%1: the folder cannot be made"_s.arg(QDir::toNativeSeparators(m_folder));
        return false;
    }
    // Lines of one call that fall into one month go to that month's file in one write.
    QMap<int, QByteArray> byMonth;
    const QDateTime stamp = now();
    for (SwitchLogEntry e : entries) {
        if (!e.time.isValid())
            e.time = stamp;
        e.time = e.time.toUTC();
        byMonth[monthIndex(e.time.date())] += SwitchLogLine(e) + '\n';
    }
    bool ok = true;
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it) {
        // Inverts monthIndex: 24002 gives year 2000 (24002/12) and month 3 (24002%12 + 1).
        const QDate month(it.key() / 12, it.key() % 12 + 1, 1);
        // Every month is tried even after a failure; ok ends false if any write failed, and
        // m_lastError holds the last failure.
        ok = appendToFile(m_folder + u'/' + monthFileName(month), it.value()) && ok;
    }
    // Pruning runs after every non-empty append, whether or not the writes succeeded.
    dropOldMonths();
    return ok;
}

bool SwitchLog::appendToFile(const QString &path, const QByteArray &lines)
{
    QByteArray data = lines;
    {
        // A line torn by a crash has no line end: without one added, the first new line would
        // be joined to it and lost with it.
        QFile existing(path);
        // Only a non-empty file whose last byte is no newline gets one prepended; if it cannot be
        // opened, the data goes as it is.
        if (existing.size() > 0 && existing.open(QIODevice::ReadOnly) && existing.seek(existing.size() - 1)
            && existing.read(1) != "\n")
            data.prepend('\n');
    }
    // Unbuffered append: one write call, so lines written by the application and the client at
    // the same time do not interleave.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_lastError = u"%1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString());
        qCWarning(lcFiles) << "switching log not written:" << m_lastError;
        return false;
    }
    // A short write counts as a failure.
    if (file.write(data) != data.size()) {
        m_lastError = u"%1: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString());
        qCWarning(lcFiles) << "switching log not written:" << m_lastError;
        return false;
    }
    return true;
}

void SwitchLog::dropOldMonths()
{
    // A file whose month index is below the current one minus kKeptMonths is deleted: with 12
    // kept, in month 24012 the files before 24000 go.
    const int oldestKept = monthIndex(now().date()) - kKeptMonths;
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList({ u"switching-*.jsonl"_s }, QDir::Files)) {
        const QDate month = monthOfFile(name);
        // Names that match the wildcard but not the exact pattern are left alone.
        if (month.isValid() && monthIndex(month) < oldestKept && !QFile::remove(dir.filePath(name)))
            qCWarning(lcFiles) << "old switching log not removed:" << dir.filePath(name);
    }
}

QList<SwitchLogEntry> SwitchLog::read(const SwitchLogFilter &filter) const
{
    // Counts only the lines that fail to parse, not those the filter leaves out; reset on each
    // read.
    m_skippedLines = 0;
    QList<SwitchLogEntry> result;
    if (m_folder.isEmpty())
        return result;
    const QDateTime since = filter.since.isValid() ? filter.since.toUTC() : QDateTime();
    const QDateTime until = filter.until.isValid() ? filter.until.toUTC() : QDateTime();
    const QDir dir(m_folder);
    QStringList names = dir.entryList({ u"switching-*.jsonl"_s }, QDir::Files);
    // Names sort by month, because year and month are zero-padded.
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const QDate month = monthOfFile(name);
        if (!month.isValid())
            continue;
        // Whole months outside the filter's times are not opened.
        if (since.isValid() && monthIndex(month) < monthIndex(since.date()))
            continue;
        if (until.isValid() && monthIndex(month) > monthIndex(until.date()))
            continue;
        QFile file(dir.filePath(name));
        // A file that cannot be opened is passed over without counting.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        for (const QByteArray &line : bytes.split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const std::optional<SwitchLogEntry> e = ParseSwitchLogLine(line);
            if (!e) {
                ++m_skippedLines;
                continue;
            }
            if (filter.matches(*e))
                result << *e;
        }
    }
    // Stable, so lines with equal times keep their file order, such as the lines of one call that
    // share one stamp.
    std::stable_sort(result.begin(), result.end(),
        [](const SwitchLogEntry &a, const SwitchLogEntry &b) { return a.time < b.time; });
    return result;
}

} // namespace qk
