#pragma once

// The device models known to the application: entry 0 holds the built-in
// defaults, entries 1..N the models of the catalogue file in file order. A
// model index 0 means "no model".

#include "config/DeviceModel.h"

#include <QList>
#include <QString>

namespace qk {

struct ModelCatalogue
{
    QList<DeviceModel> Models = {DeviceModel{}};

    // Number of models N (entry 0 not counted).
    int count() const { return int(Models.size()) - 1; }
    // Entry `index`, or the defaults entry when the index is outside 0..N.
    const DeviceModel &at(int index) const;
};

// First model 1..N whose name equals `modelName` ignoring case; failing that,
// the first whose signature lists `factoryName` (exact, from the second piece
// on); 0 when none matches.
int FindModel(const ModelCatalogue &catalogue, const QString &modelName, const QString &factoryName);

}  // namespace qk
