#pragma once

namespace qk {

// Every wait of the program lets pending events run, so code must not assume that state is
// unchanged across a call of either function. Tests use a fake with a clock they control.
class WaitService
{
public:
    virtual ~WaitService() = default;
    // Lets the pending events run once (receive events, timers, window messages).
    virtual void processEvents() = 0;
    // Waits ms milliseconds while events keep running.
    virtual void sleep(int ms) = 0;
};

} // namespace qk
