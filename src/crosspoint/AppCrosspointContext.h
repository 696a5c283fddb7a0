#pragma once

#include "crosspoint/CrosspointContext.h"

namespace qk {

class DeviceRegistry;
struct ModelCatalogue;
struct Settings;

// What the crosspoint reads beyond the device state, answered from the settings,
// the catalogue and the known devices of the running application.
class AppCrosspointContext : public CrosspointContext
{
public:
    AppCrosspointContext(const Settings &settings, const ModelCatalogue &catalogue,
        const DeviceRegistry &registry, const int &adminMode);

    bool adminMode() const override { return m_adminMode != 0; }
    bool doubleWidth() const override;
    bool allowAlterLayouts() const override;
    const DeviceModel &model() const override;
    QString InputDisplayName(int i, bool withDefault) const override;
    QString OutputDisplayName(int o, bool withDefault) const override;
    QString MvDisplayName(int m, int w, bool withDefault) const override;

private:
    const Settings &m_settings;
    const ModelCatalogue &m_catalogue;
    const DeviceRegistry &m_registry;
    const int &m_adminMode;
};

} // namespace qk
