#pragma once

#include <QString>

namespace qk {

// The pictures of the link indicator.
enum class LinkLed { Blue, Off, Grey, Green, Red, Yellow };

struct LinkIndication
{
    LinkLed led = LinkLed::Off;
    QString text;

    bool operator==(const LinkIndication &) const = default;
};

} // namespace qk
