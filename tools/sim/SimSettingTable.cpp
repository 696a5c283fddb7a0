/*
 * Validates a GET or SET of an ON/OFF setting and, only for a valid SET, writes the parsed word
 * into the caller's boolean.
 */
#include "SimSettingTable.h"

#include "SimText.h"

namespace qk {

bool getOrSetOnOff(bool set, const QStringList &args, bool &value)
{
    if (!set)
        return args.isEmpty();
    bool ok = false;
    const bool on = simtext::parseOnOff(args.value(0), &ok);
    if (!ok || args.size() != 1)
        return false;
    value = on;
    return true;
}

} // namespace qk
