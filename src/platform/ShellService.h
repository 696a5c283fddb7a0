#pragma once

#include <QString>

namespace qk {

// The desktop's "open" action: a web address in the browser, a file in the program the
// desktop chooses for it. Tests use a fake that records what was opened.
class ShellService
{
public:
    virtual ~ShellService() = default;

    // Opens a web address; false when the desktop could not.
    virtual bool openUrl(const QString &url) = 0;
    // Opens a local file; false when the desktop could not.
    virtual bool openFile(const QString &path) = 0;
};

} // namespace qk
