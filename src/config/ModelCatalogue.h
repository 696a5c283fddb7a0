#pragma once

// The device models known to the application: entry 0 holds the built-in
// defaults, entries 1..N the models of the catalogue file in file order. A
// model index 0 means "no model".

#include "config/DeviceModel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

struct ModelCatalogue
{
    QList<DeviceModel> Models = { DeviceModel {} };

    // Number of models N (entry 0 not counted).
    int count() const { return int(Models.size()) - 1; }
    // Entry `index`, or the defaults entry when the index is outside 0..N.
    const DeviceModel &at(int index) const;
};

// What loading a catalogue file met besides the keys it knows.
struct CatalogueLoadReport
{
    bool fileFound = false;
    QStringList ignoredKeys; // lower-cased, in file order
};

// Name of the catalogue file in the application folder.
inline QString CatalogueFileName()
{
    return QStringLiteral("Quillon_Kestrelix_Devices.ini");
}

// Rebuilds the catalogue from the file at `path`; a missing file leaves only the
// defaults entry.
void LoadModelCatalogue(
    ModelCatalogue &catalogue, const QString &path, CatalogueLoadReport *report = nullptr);
// Applies one key=value line to the catalogue: "model" opens a new entry, any
// other key changes the last entry (entry 0 before the first model). Returns
// false for a key the catalogue does not know; such a line changes nothing.
bool ApplyCatalogueLine(ModelCatalogue &catalogue, const QString &key, const QString &value);

// First model 1..N whose name equals `modelName` ignoring case; failing that,
// the first whose signature lists `factoryName` (exact, from the second piece
// on); 0 when none matches.
int FindModel(const ModelCatalogue &catalogue, const QString &modelName, const QString &factoryName);

} // namespace qk
