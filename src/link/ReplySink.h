#pragma once

#include <QString>

namespace qk {

// Takes every piece of text that arrives on the link, at once, on the user-interface thread.
class ReplySink
{
public:
    virtual ~ReplySink() = default;
    virtual void ParseReplies(const QString &text) = 0;
};

} // namespace qk
