#pragma once

#include "platform/ShellService.h"

namespace qk {

// Opens through QDesktopServices (xdg-open on Linux desktops).
class QtShellService : public ShellService
{
public:
    bool openUrl(const QString &url) override;
    bool openFile(const QString &path) override;
};

} // namespace qk
