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
    for (qsizetype w = 1; w < state.Walls.size(); ++w) {
        if (state.Walls.at(w).id >= 0)
            ++walls;
    }
    int multiviewers = 0;
    for (int g = 1; g <= state.VideoOutputSlots(); g += 4) {
        if (!state.MvEnable.value(g).isEmpty())
            ++multiviewers;
    }
    const auto onCount = [&messages](int n) { return messages.text(5) + u' ' + QString::number(n); };

    QStringList lines;
    lines << messages.text(33) + u": "_s + record.Name;
    lines << messages.text(126) + u": "_s + record.InternalName;
    lines << messages.text(54) + u' ' + model.brand + u' ' + model.model;
    lines << messages.text(74) + u' ' + record.IP;
    lines << messages.text(36) + u": "_s + record.LastCONN;
    lines << messages.text(32) + u": "_s + record.version;
    lines << messages.text(34) + u' ' + QString::number(model.inputs) + u", "_s + messages.text(35) + u' '
                 + QString::number(model.outputs);
    lines << messages.text(42) + u": "_s + (walls > 0 ? onCount(walls) : messages.text(83));
    lines << messages.text(45) + u": "_s + (multiviewers > 0 ? onCount(multiviewers) : messages.text(130));
    lines << QString();
    lines << PickLanguageText(model.description, tongue);
    return lines.join(u"\r\n"_s);
}

}  // namespace qk
