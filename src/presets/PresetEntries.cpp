/*
 * Builds the main window's preset list. For each preset 1..presetCount it uses the stored
 * "flag,name" entry to decide whether the preset is offered and under what text. PresetItemText
 * then turns an entry into the list item, with its number after the text.
 */
#include "presets/PresetEntries.h"

#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "config/ListPresentation.h"
#include "i18n/Messages.h"

using namespace Qt::StringLiterals;

namespace qk {

namespace {

constexpr int kDefaultListed = 4; // presets without a stored entry that are offered
constexpr int kFunctionKeys = 12;

} // namespace

QList<PresetEntry> PresetEntries(
    int presetCount, const QStringList &presetNames, bool allowFunctionKeys, const Messages &messages)
{
    QList<PresetEntry> entries;
    for (int i = 1; i <= presetCount; ++i) {
        // QStringList::value gives an empty string past the end, so a short list reads as no
        // entry. Index 0 is never read.
        const QString stored = presetNames.value(i);
        const QString defaultName = messages.text(Msg::Preset) + u' ' + QString::number(i);
        QString text;
        if (!stored.isEmpty()) {
            QString rest = stored;
            const QString flag = TakeToken(rest, u","_s, false, false);
            // A flag of 0 hides the preset even when a name follows, so "0,Evening" is skipped.
            if (LeadingInt(flag) == 0)
                continue;
            // "1," with no name falls back to the default name, e.g. "Preset 3".
            text = rest.isEmpty() ? defaultName : rest;
        } else if (i <= kDefaultListed) {
            text = defaultName;
        }
        if (text.isEmpty())
            continue;
        // Only presets 1..12 get the prefix: preset 2 becomes "[F2] " plus its text, while preset
        // 13 keeps its plain text.
        if (i <= kFunctionKeys && allowFunctionKeys)
            text = u"[F%1] "_s.arg(i) + text;
        entries.append({ i, text });
    }
    return entries;
}

QString PresetItemText(const PresetEntry &entry)
{
    // The number sits kItemKeyGap spaces after the text, out of view, and is read back as the
    // item's key.
    return entry.text + QString(kItemKeyGap, u' ') + QString::number(entry.number);
}

} // namespace qk
