#pragma once

#include <QString>

#include <functional>

namespace qk {

// What the state read asks of the rest of the application besides the link and the device
// state. Every member may be left empty: it then answers false (and stores nothing).
struct StateReadContext
{
    // The setting PollConnection: check the link and poll the device in the background.
    std::function<bool()> pollConnection;
    // A device is selected.
    std::function<bool()> deviceSelected;
    // The factory name names the selected device's model.
    std::function<bool(const QString &factoryName)> isSelectedModelName;
    // Keeps the internal name the device reported in the selected device's record.
    std::function<void(const QString &internalName)> storeInternalName;
    // How the display cells show the audio outputs: to an administrator always, to an end
    // user when the setting USERShowAudio is on.
    std::function<bool()> adminMode;
    std::function<bool()> showAudioToUser;
};

} // namespace qk
