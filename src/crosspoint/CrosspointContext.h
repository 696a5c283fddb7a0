#pragma once

// What the crosspoint needs to know beyond the device state: the operator's
// settings and mode, the selected device's model and the user's names. The main
// window implements it from the settings, the catalogue and the device registry.

#include <QString>

namespace qk {

struct DeviceModel;

class CrosspointContext
{
public:
    virtual ~CrosspointContext() = default;

    virtual bool adminMode() const = 0;
    virtual bool doubleWidth() const = 0; // USERCrossDoubleWidth
    virtual bool allowAlterLayouts() const = 0; // USERAllowAlterLayouts
    // The selected device's model (the catalogue's default entry when none is selected).
    virtual const DeviceModel &model() const = 0;

    // The user's name of an input, output, multiviewer (w = 0) or multiviewer window
    // (w = 1..4), or, with withDefault, its default caption when there is none.
    virtual QString InputDisplayName(int i, bool withDefault) const = 0;
    virtual QString OutputDisplayName(int o, bool withDefault) const = 0;
    virtual QString MvDisplayName(int m, int w, bool withDefault) const = 0;
};

} // namespace qk
