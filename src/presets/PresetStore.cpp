/*
 * Reads and writes a device record's preset entries for the presets dialog. Each entry is a
 * "flag,name" string at the preset's 1-based index. PresetValueOf resolves the effective flag and
 * name, and PresetDialogItem formats them. StorePresetEntry writes a changed flag or name back,
 * padding a short list first. RecallPreset and OverwritePreset send the two device commands.
 */
#include "presets/PresetStore.h"

#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "session/DeviceSession.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

constexpr int kDefaultShown = 4; // presets offered while they have no stored entry

} // namespace

PresetValue PresetValueOf(const QStringList &presetNames, int n)
{
    const QString stored = presetNames.value(n);
    if (stored.isEmpty())
        return { n <= kDefaultShown, {} };
    QString rest = stored;
    const QString flag = TakeToken(rest, u","_s, false, false);
    // Example: "1,Stage" is shown with the name "Stage", and "0," is hidden with an empty name.
    return { LeadingInt(flag) != 0, rest };
}

QString PresetDialogItem(const QStringList &presetNames, int n)
{
    const PresetValue v = PresetValueOf(presetNames, n);
    return u"("_s + (v.shown ? u"+"_s : u"\u2014"_s) + u")  "_s + QString::number(n) + u". "_s + v.name;
}

bool StorePresetEntry(QStringList &presetNames, int n, bool shown, const QString &typedName)
{
    // Preset numbers below 1 are never stored, and the requested flag comes back unchanged.
    if (n < 1)
        return shown;
    const QString name = DropControlCharacters(typedName).trimmed();
    // Slot 0 holds an empty placeholder so that item n is preset n.
    if (presetNames.isEmpty())
        presetNames.append(QString());
    if (presetNames.size() <= n) {
        while (presetNames.size() < n) {
            const int k = int(presetNames.size());
            // Each padded preset k gets the flag it had by default. Growing from size 1 to n = 6
            // stores "1," for 1..4 and "0," for 5.
            presetNames.append(k <= kDefaultShown ? u"1,"_s : u"0,"_s);
        }
        presetNames.append(QString());
        // Preset n had no entry before this call, so giving it a name turns it on.
        if (!name.isEmpty())
            shown = true;
    }
    presetNames[n] = (shown ? u"1,"_s : u"0,"_s) + name;
    return shown;
}

void RecallPreset(DeviceSession &session, int n)
{
    session.commands.SetSysLoadScene(n);
    // Both flags are set on the shared state: routing is marked changed and the state is re-read,
    // since a recall changes more than the routing.
    session.state.RouteChanged = 1;
    session.state.ReadProgress = 1;
}

void OverwritePreset(DeviceSession &session, int n)
{
    session.commands.SetSysSaveScene(n);
}

} // namespace qk
