/*
 * Splits path texts into folder, file name and extension. A "/" is looked for first, and a ":"
 * only when there is none. SplitFolder is built on FolderOf and FileNameOf.
 */
#include "base/PathText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace qk {

QString StripTrailingSlashes(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == u'/')
        --end;
    return path.left(end);
}

QString FolderOf(const QString &path)
{
    QString folder;
    // "a/b.txt" gives "a", and "x:b.txt" (no slash) gives "x:"; a name with neither gives an empty
    // folder.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash >= 0) {
        folder = path.left(slash);
    } else {
        const qsizetype colon = path.indexOf(u':');
        if (colon < 0)
            return {};
        folder = path.left(colon + 1);
    }
    folder = StripTrailingSlashes(folder);
    // A root path such as "/b.txt" leaves an empty folder after the cut, which is reported as "/".
    return folder.isEmpty() ? u"/"_s : folder;
}

QString FileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash >= 0)
        return path.mid(slash + 1);
    // Only the first colon counts: "x:y:z" gives "y:z".
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0)
        return path.mid(colon + 1);
    return path;
}

QString SplitFolder(QString &path)
{
    // The folder must be taken before `path` is overwritten with its file name.
    const QString folder = FolderOf(path);
    path = FileNameOf(path);
    return folder;
}

QString ExtensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

} // namespace qk
