#pragma once

class QTextStream;

namespace qk {

class SwitchLog;
struct CliOptions;

// quillon-cli log: the switching log's lines that the options select, oldest first, one line of
// text each or (--json) one JSON array of the lines as stored. Lines that cannot be read are
// left out with a note on err.
int RunLogCommand(const CliOptions &options, const SwitchLog &log, QTextStream &out, QTextStream &err);

} // namespace qk
