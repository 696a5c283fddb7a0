#pragma once

// One timer tick of a step machine. A handler of the machine's signals may run events, and the
// timer with them: a tick that comes back while one is running does nothing. Within a tick the
// machine goes on through the steps that finish at once (runStep() returns true), at most
// maxSteps of them, so that one tick never loops for ever.

namespace qk {

template<typename RunStep> void RunStepTick(bool &inTick, int maxSteps, RunStep &&runStep)
{
    if (inTick)
        return;
    inTick = true;
    for (int pass = 0; pass < maxSteps && runStep(); ++pass) { }
    inTick = false;
}

} // namespace qk
