#pragma once

#include <QString>

namespace qk {

// The operating-system user running the program: the account name of the effective user id,
// else $USER or $LOGNAME, else the user id as a number.
QString CurrentUserName();

} // namespace qk
