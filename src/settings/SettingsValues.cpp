/*
 * Turns the device's raw reply slots into the values the settings pages show, and works out the
 * input reserve from the backup and bind fields of the device state. `resolutionOf` drops the
 * leading `@` of a resolution reply and maps the two no-signal forms to an empty string.
 * `SettingsValuesFromSlots` trims or reshapes each slot, so a query that was skipped ends up as an
 * empty value.
 */
#include "settings/SettingsValues.h"

#include "base/Lists.h"
#include "link/DeviceState.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// "@1920x1080p60" -> "1920x1080p60"; the no-signal forms -> "".
QString resolutionOf(const QString &reply)
{
    const QString text = reply.trimmed();
    if (text == u"@0x0p0"_s || text == u"@NO-SIGNAL"_s)
        return {};
    return text.startsWith(u'@') ? text.mid(1) : text;
}

} // namespace

InputReserve InputReserveOf(const DeviceState &state)
{
    InputReserve r;
    // The backup fields are checked first, so a backup input wins even when bound pairs are also
    // on.
    if (state.BackupOn != 0) {
        r.mode = 1;
        // A port outside 1..InputCount falls back to input 1; for example, BackupPort 9 with 8
        // inputs gives 1.
        r.backupInput
            = (state.BackupPort >= 1 && state.BackupPort <= state.InputCount) ? state.BackupPort : 1;
    } else if (state.BindOn != 0) {
        r.mode = 2;
        // Index 0 of BindPorts is never read, and entries below 1 are dropped before sorting.
        for (qsizetype k = 1; k < state.BindPorts.size(); ++k) {
            if (state.BindPorts.at(k) >= 1)
                r.pairs.append(state.BindPorts.at(k));
        }
        std::sort(r.pairs.begin(), r.pairs.end());
    }
    return r;
}

SettingsReadValues SettingsValuesFromSlots(const DeviceState &s)
{
    SettingsReadValues v;
    v.input = s.SelectedInput;
    v.output = s.SelectedOutput;
    // A skipped query leaves a single space in its slot.
    v.inputAudio = s.ReplyAudio.trimmed();
    v.inputSignal = resolutionOf(s.ReplyInSignal);
    v.outputResolution = resolutionOf(s.ReplyOutSignal);
    // `simplified` collapses runs of blanks before they turn into x, so "1920   1080 " becomes
    // "1920x1080".
    v.userResolution = s.ReplyUserReso.simplified().replace(u' ', u'x');
    v.noSignal = s.ReplyVka.trimmed();
    v.outputMode = s.ReplyOutType.trimmed();
    v.rotation = s.ReplyMirror.trimmed();
    v.testPattern = s.ReplyTsp.trimmed();
    return v;
}

} // namespace qk
