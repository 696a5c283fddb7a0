/*
 * Defines the four declared trace categories, each showing info messages and above by default.
 */
#include "base/LogCategories.h"

namespace qk {

Q_LOGGING_CATEGORY(lcLink, "quillon.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcParser, "quillon.parser", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSequencer, "quillon.sequencer", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFiles, "quillon.files", QtInfoMsg)

} // namespace qk
