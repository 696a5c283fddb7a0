/*
 * Widget-free helpers behind the common, inputs and outputs pages. Port names are cleaned and
 * stored in 1-based lists. List-entry keys become device commands, sent through DeviceCommands or
 * returned as CommandText strings. A user resolution is written to three places: the device state,
 * the stored list and the device itself. A key may carry several "|"-separated codes, and only the
 * first is ever used.
 */
#include "settings/DevicePages.h"

#include "base/ListHelpers.h"
#include "base/Lists.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "config/DeviceModel.h"
#include "link/CommandText.h"
#include "link/DeviceCommands.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {

QString CleanPortName(const QString &text)
{
    // Control characters go first, then the text is cut to 20 characters, then trimmed. A name can
    // therefore end up shorter than 20.
    return TrimSpaces(DropControlCharacters(text).left(kPortNameLength));
}

QString StorePortName(QStringList &names, int index, const QString &text)
{
    if (index < 1)
        return {};
    const QString name = CleanPortName(text);
    ExtendTexts(names, index, QString());
    names[index] = name;
    return name;
}

QString PortEntryText(int number, const QString &name)
{
    return QString::number(number) + u'\t' + name;
}

QList<int> ReservePairs(int inputCount)
{
    QList<int> pairs;
    // 5 inputs give 1 and 3, since input 5 has no partner. 0 or 1 inputs give no pairs.
    for (int i = 1; i + 1 <= inputCount; i += 2)
        pairs.append(i);
    return pairs;
}

QString ReservePairText(int firstInput)
{
    return u"%1 + %2"_s.arg(firstInput).arg(firstInput + 1);
}

bool ApplyReserve(DeviceCommands &commands, DeviceState &state, const ReserveChoice &choice)
{
    // Each branch also switches the other mode off. For "1", the backup port is set before backup
    // is switched on.
    if (choice.key == u"0"_s) {
        commands.SetSysBackup(false);
        commands.SetSysBind(false);
        return true;
    }
    if (choice.key == u"1"_s) {
        if (choice.backupInput < 1 || choice.backupInput > state.InputCount)
            return false;
        commands.SetSysBackupPort(choice.backupInput);
        commands.SetSysBackup(true);
        commands.SetSysBind(false);
        return true;
    }
    if (choice.key == u"2"_s) {
        commands.SetSysBackup(false);
        const QList<int> offered = ReservePairs(state.InputCount);
        // BindPorts keeps an unused entry 0, then the chosen first inputs in ascending order.
        // Choices that are not offered are dropped: with 6 inputs, pairs {5, 3, 8} give {0, 3, 5}.
        QList<int> bound { 0 };
        for (const int first : offered) {
            if (choice.pairs.contains(first))
                bound.append(first);
        }
        // BindPorts is written before the bind-port commands go out.
        state.BindPorts = bound;
        commands.SetSysBindPorts();
        commands.SetSysBind(true);
        return true;
    }
    return false;
}

QString FirstCode(const QString &key)
{
    // For a key "A|B" the code is "A".
    return PeekToken(key, u"|"_s, false, true);
}

bool ApplyInputAudio(DeviceCommands &commands, int input, const QString &key)
{
    const QString code = FirstCode(key);
    if (code.isEmpty() || input < 1)
        return false;
    commands.SetInAudio(input, code);
    return true;
}

QString OutputSettingCommand(OutputSetting setting, const DeviceModel &model, int output, const QString &key)
{
    const QString code = FirstCode(key);
    if (code.isEmpty())
        return {};
    switch (setting) {
    case OutputSetting::Resolution:
        return CommandText::SetOutSignal(output, code);
    case OutputSetting::Mode:
        return CommandText::SetOutType(output, code);
    case OutputSetting::NoSignal:
        // Without a per-output setting, output 0 is addressed instead of the row's output.
        return CommandText::SetOutVka(model.nosignaleachout ? output : 0, code);
    case OutputSetting::Rotation:
        return CommandText::SetOutMirror(output, QString::number(LeadingNumber(code)));
    case OutputSetting::TestPattern:
        return CommandText::SetOutTsp(output, QString::number(LeadingInt(code)));
    }
    // Reached only for a value outside the enum.
    return {};
}

bool ApplyOutputSetting(
    DeviceCommands &commands, const DeviceModel &model, int output, OutputSetting setting, const QString &key)
{
    // This mirrors OutputSettingCommand case by case but sends through the commands object, so a
    // change to one needs the same change in the other.
    const QString code = FirstCode(key);
    if (code.isEmpty())
        return false;
    switch (setting) {
    case OutputSetting::Resolution:
        commands.SetOutSignal(output, code);
        break;
    case OutputSetting::Mode:
        commands.SetOutType(output, code);
        break;
    case OutputSetting::NoSignal:
        commands.SetOutVka(model.nosignaleachout ? output : 0, code);
        break;
    case OutputSetting::Rotation:
        commands.SetOutMirror(output, QString::number(LeadingNumber(code)));
        break;
    case OutputSetting::TestPattern:
        commands.SetOutTsp(output, QString::number(LeadingInt(code)));
        break;
    }
    return true;
}

int ClampUserReso(int value)
{
    return ClampInt(kUserResoMin, kUserResoMax, value);
}

int ClampUserResoText(const QString &text)
{
    return ClampUserReso(LeadingInt(text));
}

UserResolution ParseUserResolution(const QString &text)
{
    // "1920x1080p60" gives x at 4 and rest "1080p60", so the result is {1920, 1080}. "1280X720"
    // gives {1280, 720}, and "1920" gives {1920, 0}.
    const qsizetype x = text.indexOf(u'x', 0, Qt::CaseInsensitive);
    if (x < 0)
        return { LeadingInt(text), 0 };
    const QString rest = text.mid(x + 1);
    const qsizetype p = rest.indexOf(u'p', 0, Qt::CaseInsensitive);
    return { LeadingInt(text.left(x)), LeadingInt(p < 0 ? rest : rest.left(p)) };
}

QString UserResolutionText(UserResolution size)
{
    // The refresh part is always p60.
    return u"%1x%2p60"_s.arg(size.h).arg(size.v);
}

void LoadUserResolution(
    DeviceCommands &commands, DeviceState &state, QStringList &stored, int output, UserResolution size)
{
    // An output below 1 changes nothing and sends nothing.
    if (output < 1)
        return;
    const QString text = UserResolutionText(size);
    ListSet(state.OutUserReso, output, text);
    ExtendTexts(stored, output, QString());
    stored[output] = text;
    // The device gets H and V separated by a space, while the state and the stored list keep the
    // "HxVp60" form.
    commands.SetOutResoUser(output, u"%1 %2"_s.arg(size.h).arg(size.v));
}

QString KeepReadUserResolution(QStringList &stored, const DeviceState &state, int output)
{
    if (output < 1)
        return {};
    ExtendTexts(stored, output, QString());
    const QString read = ListAt(state.OutUserReso, output).trimmed();
    // An empty report keeps the previously stored text, which may itself be empty.
    if (!read.isEmpty())
        stored[output] = read;
    return stored.at(output);
}

QString UserResolutionLabel(const QString &userLabel, const QString &userResolution)
{
    // For example, "USER (1920x1080p60)".
    if (userResolution.isEmpty())
        return userLabel;
    return userLabel + u" ("_s + userResolution + u')';
}

} // namespace qk
