#pragma once

#include "platform/WaitService.h"

namespace qk {

class QtWaitService : public WaitService
{
public:
    void processEvents() override;
    // Runs a local event loop for the time, so windows keep painting.
    void sleep(int ms) override;
    // Sleeps in the event dispatcher between batches of events; a timer wakes it at the end.
    bool waitUntil(const std::function<bool()> &done, int ms) override;
};

} // namespace qk
