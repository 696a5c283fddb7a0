/*
 * Writes command texts through a Link and waits for replies by pumping events through a
 * WaitService. The reply parser fills a caller-owned slot string. The step-machine helpers work
 * only on state the caller owns (slot, timeout counter and step number), so a timer tick can call
 * CheckStep on each tick after ArmStep or SendAndArm.
 */
#include "link/CommandSender.h"

#include "base/TextTokens.h"
#include "link/Link.h"
#include "platform/WaitService.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qk {

CommandSender::CommandSender(Link &link, WaitService &wait)
    : m_link(link)
    , m_wait(wait)
{ }

bool CommandSender::SendCommands(const QString &text, bool quiet)
{
    QStringList pieces;
    QString rest = text;
    // The loop relies on TakeToken shortening rest on each call, taking one "|"-separated piece
    // from its front.
    while (!rest.isEmpty()) {
        const QString piece = TakeToken(rest, u"|"_s, true, true);
        // A blank piece would put a bare terminator on the wire.
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    // For example, the pieces "A" and "B" are shown as "A| B".
    const QString display = pieces.join(u"| "_s);
    if (!quiet && !pieces.isEmpty())
        m_link.AppendExchangeLog(u"send: "_s + display);
    bool allWritten = true;
    for (const QString &piece : std::as_const(pieces))
        allWritten = m_link.WriteLink(piece + u"!\r"_s) && allWritten;
    // A failed write leaves its error text in the exchange line.
    if (!quiet && !pieces.isEmpty() && allWritten)
        m_link.setExchangeLine(display);
    return allWritten;
}

bool CommandSender::SendAndWait(const QString &command, QString &slot, int waitCount, bool quiet)
{
    // The slot is cleared before sending, so an answer left over from an earlier command does not
    // count as the reply.
    slot.clear();
    SendCommands(command, quiet);
    // A single pass of events first, since the reply may already be waiting.
    m_wait.processEvents();
    if (!slot.isEmpty())
        return true;
    // The wait ends with the batch of events that fills the slot, not at the end of its step.
    const auto answered = [&slot] { return !slot.isEmpty(); };
    // Pre-decrement: a waitCount of 3 gives two waits of kWaitStepMs, and 1 or less gives none
    // after the first pass.
    while (--waitCount > 0) {
        if (m_wait.waitUntil(answered, kWaitStepMs))
            return true;
    }
    return false;
}

void CommandSender::ArmStep(
    QString &slot, const QString &querySuffix, int &timeout, int &step, int timeoutTicks, int increment)
{
    timeout = timeoutTicks;
    // The slot is cleared before the query goes out, so only a reply that arrives after it fills
    // the slot.
    slot.clear();
    if (!querySuffix.isEmpty())
        SendCommands(u"GET "_s + querySuffix);
    step += increment;
}

void CommandSender::SendAndArm(
    const QString &command, QString &slot, int &timeout, int &step, int timeoutTicks, int increment)
{
    SendCommands(command);
    // The command is sent first, then the slot is cleared and the time-out started; the empty
    // suffix keeps ArmStep from sending a second query.
    ArmStep(slot, {}, timeout, step, timeoutTicks, increment);
}

bool CommandSender::CheckStep(const QString &slot, int &timeout, int &step, int increment)
{
    // An answer advances the step by increment and tells the caller to carry on in this tick.
    if (!slot.isEmpty()) {
        step += increment;
        return false;
    }
    // Each unanswered call counts down one tick. With a timeout of 50, the 50th call moves the
    // step to kTimeoutStep, and the call still returns true.
    if (--timeout <= 0)
        step = kTimeoutStep;
    return true;
}

bool CommandSender::SkipStep(bool skip, QString &slot, int &step, const QString &filler)
{
    if (!skip)
        return false;
    // The default filler " " is non-empty, so a later CheckStep sees the skipped step as answered.
    slot = filler;
    step += 1;
    return true;
}

} // namespace qk
