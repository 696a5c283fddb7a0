#pragma once

// Path texts ("/" is the separator on this platform).

#include <QString>

namespace qk {

QString FolderOf(const QString &path);
QString SplitFolder(QString &path);
QString FileNameOf(const QString &path);
QString ExtensionOf(const QString &path);
QString StripTrailingSlashes(const QString &path);

} // namespace qk
