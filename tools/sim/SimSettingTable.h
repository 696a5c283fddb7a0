#pragma once

// Keyword tables of the interpreter's command families. Settings whose value
// is ON or OFF and that do nothing but store a boolean are listed as keyword
// and field; one path reads and writes them all, so they cannot drift apart
// in what they accept.

#include <QString>
#include <QStringList>

#include <cstddef>

namespace qk {

template<typename Owner> struct SimOnOffSetting
{
    QString keyword;
    bool Owner::*value;
};

// The entry of `table` whose `keyword` is `keyword`, nullptr when there is none.
template<typename Entry, std::size_t N>
const Entry *findByKeyword(const Entry (&table)[N], const QString &keyword)
{
    for (const Entry &entry : table) {
        if (entry.keyword == keyword)
            return &entry;
    }
    return nullptr;
}

// GET takes no argument; SET takes exactly ON or OFF (any case) and stores it.
// False when the command is invalid; `value` is then unchanged.
bool getOrSetOnOff(bool set, const QStringList &args, bool &value);

} // namespace qk
