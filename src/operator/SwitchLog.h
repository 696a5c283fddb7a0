#pragma once

// The switching log: every routing change, whoever made it, one JSON object per line in one
// file per month (<data folder>/switching-log/switching-YYYY-MM.jsonl), kept for 12 months.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace qk {

enum class SwitchSource { Click, Preset, Take, Undo, Client, Panel };

// The word a log line stores for s: "click" "preset" "take" "undo" "client" "panel".
QString switchSourceWord(SwitchSource s);
std::optional<SwitchSource> switchSourceFromWord(const QString &word);

struct SwitchLogEntry
{
    QDateTime time; // written as UTC ISO 8601 with milliseconds; invalid: the log's clock at append
    QString deviceKey; // DeviceRecord::MAC (the registry's device key)
    QString deviceName; // DeviceRecord::Name
    int output = 0; // 1-based
    int previousInput = 0; // 0: none or unknown
    int newInput = 0;
    QString user; // operating-system user
    SwitchSource source = SwitchSource::Click;
    bool forced = false; // sent past a lock
    QString batch; // one id shared by the lines of one user action; empty for panel lines
    QString undoes; // source Undo: the batch id it reverts

    bool operator==(const SwitchLogEntry &) const = default;
};

// Which lines read() returns; an empty or invalid member does not filter. since and until are
// both inclusive.
struct SwitchLogFilter
{
    QString deviceKey; // compared without regard to case
    int output = 0;
    QDateTime since;
    QDateTime until;

    bool matches(const SwitchLogEntry &entry) const;
};

// One log line without its line end, keys in the fixed order "time","device","name","output",
// "from","to","user","source", then "forced", "batch" and "undoes" when set.
QByteArray SwitchLogLine(const SwitchLogEntry &entry);
// The entry a line holds; nullopt when it is not a complete log line.
std::optional<SwitchLogEntry> ParseSwitchLogLine(QByteArrayView line);

// The log's folder: switching-log beside the settings file, so in the data folder for the
// default settings, and beside the device files of a settings file given on the command line.
QString SwitchLogFolder(const QString &settingsPath);

class SwitchLog
{
public:
    static constexpr int kKeptMonths = 12;

    // folder: SwitchLogFolder(), created when a line is first written; empty: no line can be
    // written. clock: now (UTC); empty: the system clock.
    explicit SwitchLog(QString folder, std::function<QDateTime()> clock = {});

    // Appends the lines to the file of the month of each line's time, flushed before it
    // returns, then drops the month files more than kKeptMonths months before the clock's
    // month. false, with lastError(), when a line could not be written.
    bool append(const QList<SwitchLogEntry> &entries);
    // Oldest first. Lines that cannot be read (a torn last line, a damaged file) are skipped
    // and counted in skippedLines().
    QList<SwitchLogEntry> read(const SwitchLogFilter &filter = {}) const;

    // A unique id for the lines of one action.
    static QString newBatchId();
    // The month file's name: switching-YYYY-MM.jsonl.
    static QString monthFileName(QDate month);

    QString folder() const { return m_folder; }
    QString lastError() const { return m_lastError; }
    // Lines the last read() skipped.
    int skippedLines() const { return m_skippedLines; }

private:
    QDateTime now() const;
    bool appendToFile(const QString &path, const QByteArray &lines);
    void dropOldMonths();

    QString m_folder;
    std::function<QDateTime()> m_clock;
    QString m_lastError;
    mutable int m_skippedLines = 0;
};

} // namespace qk
