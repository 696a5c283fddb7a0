/*
 * Opens through QDesktopServices. Web addresses are parsed strictly, and malformed or relative
 * ones are refused; local paths become file URLs.
 */
#include "platform/ui/QtShellService.h"

#include <QDesktopServices>
#include <QUrl>

namespace qk {

bool QtShellService::openUrl(const QString &url)
{
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.isRelative())
        return false;
    return QDesktopServices::openUrl(target);
}

bool QtShellService::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace qk
