#pragma once

#include <QString>

namespace qk {

// One selectable value of a model feature. Key holds the device code or codes
// ("|"-separated) that name the value; in item 0 of a list Key is "0" and
// Label holds the list's default code.
struct OptionItem
{
    QString Key;
    QString Label;
    QString Extra;

    friend bool operator==(const OptionItem &, const OptionItem &) = default;
};

} // namespace qk
