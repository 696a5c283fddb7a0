#pragma once

#include "multiviewer/MvWindow.h"

namespace qk {

// MvChangeMask with the hold after a failed upload: the bits of what the device did not
// confirm stay (the pending-change mark stays shown), but auto-apply does not try them again
// until the operator edits something.
class MvChangeMask
{
public:
    int value() const { return m_mask; }
    bool pending() const { return m_mask != 0; }
    // Auto-apply uploads only what no failed upload holds back.
    bool autoApplyDue() const { return m_mask != 0 && !m_held; }
    bool held() const { return m_held; }

    void mark(int bits)
    {
        m_mask |= bits;
        m_held = false;
    }
    // A change of window w's attributes.
    void markWindow(int w, int attributes) { mark(MvMask::windowBit(w) | attributes); }
    // What an upload sends: the mask is empty afterwards, so that edits made while the upload
    // waits mark afresh and survive it.
    int take()
    {
        const int sent = m_mask;
        m_mask = 0;
        return sent;
    }
    // After an upload: the bits it could not deliver come back and hold auto-apply, unless an
    // edit during the upload is already waiting.
    void keepFailed(int bits)
    {
        if (bits == 0)
            return;
        m_held = m_mask == 0;
        m_mask |= bits;
    }
    void clear()
    {
        m_mask = 0;
        m_held = false;
    }

private:
    int m_mask = 0;
    bool m_held = false;
};

} // namespace qk
