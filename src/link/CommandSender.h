#pragma once

#include <QString>

namespace qk {

class Link;
class WaitService;

// Sends command texts over the link and waits for their reply slots. A reply slot is a text
// that the reply parser fills; empty means that no answer has come yet.
class CommandSender
{
public:
    // Time-out of a step, in ticks of the caller's timer, unless the caller says otherwise.
    static constexpr int kStepTimeout = 50;
    // The step a step machine goes to when its answer does not come.
    static constexpr int kTimeoutStep = 1000;

    CommandSender(Link &link, WaitService &wait);

    // Sends every "|"-separated command of text, each framed with "!" and CR. Unless quiet, the
    // commands are shown in the exchange line and logged as "send: ". Returns false when a
    // command could not be written (the link would not open or the write failed).
    bool SendCommands(const QString &text, bool quiet = false);
    // One step of SendAndWait's wait count.
    static constexpr int kWaitStepMs = 100;

    // Empties slot, sends command and waits up to (waitCount - 1) x 100 ms for the slot to
    // fill, letting events run; returns as soon as it fills: true when it did.
    bool SendAndWait(const QString &command, QString &slot, int waitCount, bool quiet = false);

    // Step-machine helpers. ArmStep empties slot, sends "GET " + querySuffix unless the suffix
    // is empty, starts the time-out and advances step.
    void ArmStep(QString &slot, const QString &querySuffix, int &timeout, int &step,
        int timeoutTicks = kStepTimeout, int increment = 1);
    // Sends command (not quiet) and arms slot: a step machine's "send X, arm S".
    void SendAndArm(const QString &command, QString &slot, int &timeout, int &step,
        int timeoutTicks = kStepTimeout, int increment = 1);
    // true = keep waiting (return from the tick); false = answered, step advanced. An answer
    // that does not come within the time-out sends the step to kTimeoutStep.
    static bool CheckStep(const QString &slot, int &timeout, int &step, int increment);
    // With skip set, fills slot with filler and advances step by one: true (return from the tick).
    static bool SkipStep(bool skip, QString &slot, int &step, const QString &filler = QStringLiteral(" "));

private:
    Link &m_link;
    WaitService &m_wait;
};

} // namespace qk
