#pragma once

// Trace categories of the core, one per area. Debug output is off by default; a field report
// turns an area on with QT_LOGGING_RULES, e.g. QT_LOGGING_RULES="quillon.link.debug=true".
// Warnings (a file that could not be written, say) are on.

#include <QLoggingCategory>

namespace qk {

Q_DECLARE_LOGGING_CATEGORY(lcLink) // quillon.link: what is written and received
Q_DECLARE_LOGGING_CATEGORY(lcParser) // quillon.parser: the replies recognised
Q_DECLARE_LOGGING_CATEGORY(lcSequencer) // quillon.sequencer: the state read's steps
Q_DECLARE_LOGGING_CATEGORY(lcFiles) // quillon.files: settings and device files

} // namespace qk
