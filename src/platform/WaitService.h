#pragma once

#include <functional>

namespace qk {

// Every wait of the program lets pending events run, so code must not assume that state is
// unchanged across a call of any of these functions. Tests use a fake with a clock they control.
class WaitService
{
public:
    virtual ~WaitService() = default;
    // Lets the pending events run once (receive events, timers, window messages).
    virtual void processEvents() = 0;
    // Waits ms milliseconds while events keep running.
    virtual void sleep(int ms) = 0;
    // Lets events run until done() holds or ms milliseconds have passed; done() is checked
    // before the first event and after every batch of events. Returns done().
    virtual bool waitUntil(const std::function<bool()> &done, int ms) = 0;
};

} // namespace qk
