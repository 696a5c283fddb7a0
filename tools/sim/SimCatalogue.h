#pragma once

#include "config/DeviceModel.h"

#include <QString>
#include <QStringList>

namespace qk {

// Picks the model to simulate from a catalogue file. An empty name picks the
// first model. On failure returns false with a message that lists the
// models the catalogue does hold.
bool LoadSimModel(const QString &cataloguePath, const QString &modelName, DeviceModel *model, QString *error);
// Names of the models of a catalogue file, in file order.
QStringList SimModelNames(const QString &cataloguePath, QString *error);
// The shipped catalogue beside the program (or in the installed data folder).
QString DefaultCataloguePath();

} // namespace qk
