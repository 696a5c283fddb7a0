/*
 * Builds a plain-text summary of one device from its stored record, its catalogue model and the
 * state read from it. Labels come from the messages, and the model's description is picked for the
 * given tongue.
 */
#include "session/ShortDeviceText.h"

#include "config/DeviceModel.h"
#include "config/DeviceRecord.h"
#include "i18n/LanguageText.h"
#include "i18n/Messages.h"
#include "link/DeviceState.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace qk {

QString ShortDeviceText(const DeviceRecord &record, const DeviceModel &model, const DeviceState &state,
    const Messages &messages, const QString &tongue)
{
    int walls = 0;
    // Entry 0 is skipped. A wall counts when its id is 0 or more; walls with ids -1 and 2 at
    // entries 1 and 2 give 1.
    for (qsizetype w = 1; w < state.Walls.size(); ++w) {
        if (state.Walls.at(w).id >= 0)
            ++walls;
    }
    int multiviewers = 0;
    // Outputs are taken in groups of four, tested at slots 1, 5, 9 and so on. A group counts when
    // its first slot's MvEnable text is non-empty; 8 slots test 1 and 5. value() gives an empty
    // string past the list's end.
    for (int g = 1; g <= state.VideoOutputSlots(); g += 4) {
        if (!state.MvEnable.value(g).isEmpty())
            ++multiviewers;
    }
    const auto onCount = [&messages](int n) { return messages.text(Msg::On) + u' ' + QString::number(n); };

    QStringList lines;
    lines << messages.text(Msg::CustomName) + u": "_s + record.Name;
    lines << messages.text(Msg::InternalName) + u": "_s + record.InternalName;
    lines << messages.text(Msg::ModelLabel) + u' ' + model.brand + u' ' + model.model;
    lines << messages.text(Msg::IpAddressLabel) + u' ' + record.IP;
    lines << messages.text(Msg::ConnectionType) + u": "_s + record.LastCONN;
    lines << messages.text(Msg::Version) + u": "_s + record.version;
    lines << messages.text(Msg::Inputs) + u' ' + QString::number(model.inputs) + u", "_s
            + messages.text(Msg::Outputs) + u' ' + QString::number(model.outputs);
    lines << messages.text(Msg::VideoWall) + u": "_s
            + (walls > 0 ? onCount(walls) : messages.text(Msg::WallNotEnabled));
    lines << messages.text(Msg::Multiviewer) + u": "_s
            + (multiviewers > 0 ? onCount(multiviewers) : messages.text(Msg::MultiviewerNotEnabled));
    // An empty line separates the device facts from the model description.
    lines << QString();
    lines << PickLanguageText(model.description, tongue);
    return lines.join(u"\r\n"_s);
}

} // namespace qk
