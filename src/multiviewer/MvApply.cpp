/*
 * Uploads one multiviewer group's pending window and audio changes. plan turns the change mask and
 * the current DeviceState into an ordered command list, and run sends it through the
 * CommandSender. A command with a reply slot is sent and waited for; if that wait fails, its
 * keepOnFailure bits go back into the mask, so the unconfirmed change stays pending. The mask is
 * emptied before the first send, so edits made during the waits mark it afresh.
 */
#include "multiviewer/MvApply.h"

#include "base/Lists.h"
#include "link/CommandSender.h"
#include "link/CommandText.h"
#include "link/DeviceState.h"
#include "multiviewer/MvChangeMask.h"
#include "multiviewer/MvModel.h"

using namespace Qt::StringLiterals;

namespace qk {

QList<MvApply::Command> MvApply::plan(const DeviceState &s, int firstOutput, int mask, const MvCanvas &canvas)
{
    QList<Command> commands;
    // Output numbers start at 1; a group below that has no multiviewer, so the plan is empty.
    if (firstOutput < 1)
        return commands;
    // For each marked window the order is view (position and size in one command), crop, layer,
    // then show; the group's audio source follows the four windows.
    for (int w = 1; w <= 4; ++w) {
        if ((mask & MvMask::windowBit(w)) == 0)
            continue;
        MvWindow v;
        // A window without a valid view would go out as a zero-sized one: its geometry waits
        // until it has one (a read gives every window one).
        const bool valid = MvModel::LoadWindow(s, firstOutput, w, canvas, v);
        // Window w's entries sit at index firstOutput + w - 1: for firstOutput 5, window 3 uses
        // index 7.
        const int o = firstOutput + w - 1;
        const int bit = MvMask::windowBit(w);
        if (valid && (mask & (MvMask::kPosition | MvMask::kSize)) != 0)
            commands.append({ CommandText::SetOutMvViewWin(o, w, v.X, v.Y, v.LX, v.LY),
                &DeviceState::ReplyMvViewWin, kWait, bit | (mask & (MvMask::kPosition | MvMask::kSize)) });
        if (valid && (mask & MvMask::kCrop) != 0)
            commands.append({ CommandText::SetOutMvCropWin(o, w, v.CX, v.CY, v.CLX, v.CLY),
                &DeviceState::ReplyMvCropWin, kWait, bit | MvMask::kCrop });
        // Layer and show go out without a reply slot, so they never add bits to failed.
        if ((mask & MvMask::kLayer) != 0)
            commands.append({ CommandText::SetOutLayerWin(o, w, MvModel::LayerOf(s, firstOutput, w)) });
        if ((mask & MvMask::kShow) != 0)
            commands.append({ CommandText::SetOutMvShowWin(o, w, ListAt(s.MvShowWin, o) == u"ON"_s) });
    }
    if ((mask & MvMask::kAudio) != 0)
        commands.append({ CommandText::SetOutMvAudioSrc(
                              firstOutput, MvModel::AudioCode(ListAt(s.MvAudioSrc, firstOutput))),
            &DeviceState::ReplyMvAudioSrc, kWait, MvMask::kAudio });
    return commands;
}

MvApply::MvApply(CommandSender &sender, DeviceState &state)
    : m_sender(sender)
    , m_state(state)
{ }

MvApply::Outcome MvApply::run(int firstOutput, MvChangeMask &mask, const MvCanvas &canvas)
{
    // The waits in SendAndWait run events, so a second call can arrive mid-run; it gets Busy and
    // the mask is left as it is.
    if (m_running)
        return Outcome::Busy;
    if (firstOutput < 1)
        return Outcome::NoMultiviewer;
    m_running = true;
    const int sent = mask.take();
    const QList<Command> commands = plan(m_state, firstOutput, sent, canvas);
    int failed = 0;
    for (const Command &c : commands) {
        ++m_sent;
        if (c.slot == nullptr) {
            m_sender.SendCommands(c.text);
            continue;
        }
        if (!m_sender.SendAndWait(c.text, m_state.*c.slot, c.waitCount))
            failed |= c.keepOnFailure;
    }
    mask.keepFailed(failed);
    m_running = false;
    return failed != 0 ? Outcome::Failed : Outcome::Done;
}

} // namespace qk
