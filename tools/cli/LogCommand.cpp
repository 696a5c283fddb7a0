/*
 * Prints the switching-log entries that an output, a time range and a device key select. The first
 * three go to the log's own filter, and the key is matched afterwards. Text mode formats each
 * entry as one readable line, and JSON mode wraps each entry's stored line in an array.
 */
#include "LogCommand.h"

#include "CliOptions.h"
#include "CliSession.h"

#include "operator/SwitchLog.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

QString inputText(int input)
{
    // A number of 0 or less prints as "-", e.g. when an output had no previous input.
    return input > 0 ? u"IN%1"_s.arg(input) : u"-"_s;
}

// Local time, device, output, from -> to, user, source.
QString textLine(const SwitchLogEntry &e)
{
    // The time is shown in local time, and the device name appears in quotes only when it is
    // known.
    QString line = e.time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"  "_s + e.deviceKey;
    if (!e.deviceName.isEmpty())
        line += u" \""_s + e.deviceName + u'"';
    line += u"  OUT%1  %2 -> %3  %4  %5"_s.arg(e.output).arg(
        inputText(e.previousInput), inputText(e.newInput), e.user, switchSourceWord(e.source));
    if (e.forced)
        line += u" forced"_s;
    return line;
}

} // namespace

int RunLogCommand(const CliOptions &options, const SwitchLog &log, QTextStream &out, QTextStream &err)
{
    SwitchLogFilter filter;
    filter.output = options.logOutput;
    filter.since = options.logSince;
    filter.until = options.logUntil;
    QList<SwitchLogEntry> lines = log.read(filter);
    // Keys are compared as the client's --device compares them (003 is 3, ":" and case do not count).
    if (!options.deviceKey.isEmpty())
        lines.removeIf(
            [&](const SwitchLogEntry &e) { return !SameDeviceKey(e.deviceKey, options.deviceKey); });
    if (log.skippedLines() > 0)
        err << "quillon-cli: " << log.skippedLines() << " damaged lines of the switching log left out"
            << Qt::endl;

    if (options.json) {
        // The array is assembled by hand from the stored lines: the first element follows "[\n",
        // each later one follows ",\n", and an empty selection prints "[]".
        out << '[';
        for (qsizetype k = 0; k < lines.size(); ++k)
            out << (k ? ",\n" : "\n") << QString::fromUtf8(SwitchLogLine(lines.at(k)));
        out << (lines.isEmpty() ? "]\n" : "\n]\n");
    } else {
        for (const SwitchLogEntry &e : std::as_const(lines))
            out << textLine(e) << '\n';
    }
    out.flush();
    return kExitOk;
}

} // namespace qk
