/*
 * Answers the crosspoint's questions from references to the settings, model catalogue, device
 * registry and admin-mode flag. Nothing is copied, so each answer reads the current values, and
 * those objects must outlive the context.
 */
#include "crosspoint/AppCrosspointContext.h"

#include "config/DeviceRegistry.h"
#include "config/ModelCatalogue.h"
#include "config/Settings.h"

namespace qk {

AppCrosspointContext::AppCrosspointContext(const Settings &settings, const ModelCatalogue &catalogue,
    const DeviceRegistry &registry, const int &adminMode)
    : m_settings(settings)
    , m_catalogue(catalogue)
    , m_registry(registry)
    , m_adminMode(adminMode)
{ }

bool AppCrosspointContext::doubleWidth() const
{
    return m_settings.USERCrossDoubleWidth != 0;
}

bool AppCrosspointContext::allowAlterLayouts() const
{
    return m_settings.USERAllowAlterLayouts != 0;
}

const DeviceModel &AppCrosspointContext::model() const
{
    // Looks up the catalogue entry for the registry's selected model on every call.
    return m_catalogue.at(m_registry.SelectedModel);
}

QString AppCrosspointContext::InputDisplayName(int i, bool withDefault) const
{
    // The three name lookups pass straight through to the device registry.
    return m_registry.InputDisplayName(i, withDefault);
}

QString AppCrosspointContext::OutputDisplayName(int o, bool withDefault) const
{
    return m_registry.OutputDisplayName(o, withDefault);
}

QString AppCrosspointContext::MvDisplayName(int m, int w, bool withDefault) const
{
    return m_registry.MvDisplayName(m, w, withDefault);
}

} // namespace qk
