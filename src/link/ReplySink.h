#pragma once

#include <QString>

namespace qk {

// The reply side of the link: takes every piece of text that arrives, at once, on the
// user-interface thread, and forgets the answers awaited when the link is chosen anew.
class ReplySink
{
public:
    virtual ~ReplySink() = default;
    virtual void ParseReplies(const QString &text) = 0;
    // Empties every reply slot.
    virtual void ClearReplySlots() = 0;
};

}  // namespace qk
