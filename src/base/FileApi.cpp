/*
 * Wraps POSIX stat, access, mkdir and unlink for Qt paths and turns their errno results into the
 * numeric codes of FileApi.h through ErrorFromErrno. Folder listing combines QDir with
 * WildcardMatch and a name sort that does not depend on listing order. It returns a list whose
 * element 0 is a placeholder.
 */
#include "base/FileApi.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace qk {

// An errno with no code of its own is kept in the low bits: an errno of 40 becomes 0x20000028.
int ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return 0;
    case ENOENT:
        return kErrorFileNotFound;
    case ENOTDIR:
        return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return kErrorAccessDenied;
    case EEXIST:
        return kErrorAlreadyExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kErrorDiskFull;
    case EIO:
        return kErrorWriteFault;
    default:
        return kErrorUnknown | error;
    }
}

int FileExists(const QString &path, int *lastError)
{
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || ::stat(native.constData(), &st) != 0) {
        // An empty path skips stat and counts as not found. A failed stat that left errno at 0 is
        // read as ENOENT, so the result is -1.
        const int error = path.isEmpty() ? kErrorFileNotFound : ErrorFromErrno(errno ? errno : ENOENT);
        if (lastError)
            *lastError = error;
        return (error == kErrorFileNotFound || error == kErrorPathNotFound) ? -1 : -2;
    }
    if (lastError)
        *lastError = 0;
    int attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= kAttributeDirectory;
    // Writability is what access() reports for the calling process, so a folder it cannot write
    // into is marked read-only too.
    if (::access(native.constData(), W_OK) != 0)
        attributes |= kAttributeReadOnly;
    // A writable file gives kAttributeNormal (0x80), and a read-only folder gives 0x10 | 0x01 =
    // 0x11.
    return attributes ? attributes : kAttributeNormal;
}

bool IsDirectory(const QString &path)
{
    QString p = path;
    // Stops at one character, so "/" stays the root while "a//" becomes "a".
    while (p.size() > 1 && p.endsWith(u'/'))
        p.chop(1);
    struct stat st;
    return !p.isEmpty() && ::stat(QFile::encodeName(p).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

int MakeDirectory(const QString &path)
{
    if (path.isEmpty())
        return kErrorPathNotFound;
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0)
        return 0;
    const int error = errno;
    // A missing parent folder is reported as path not found. An existing entry of that name,
    // folder or not, gives EEXIST and so kErrorAlreadyExists.
    if (error == ENOENT)
        return kErrorPathNotFound;
    return ErrorFromErrno(error ? error : EIO);
}

int DeleteFile(const QString &path)
{
    if (path.isEmpty())
        return kErrorFileNotFound;
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return 0;
    const int error = errno;
    return error ? ErrorFromErrno(error) : kErrorUnknown;
}

bool WildcardMatch(const QString &pattern, const QString &name)
{
    // Both shortcuts match every name, even one without a dot.
    if (pattern == u"*.*"_s || pattern == u"*"_s)
        return true;
    const QString p = pattern.toCaseFolded();
    const QString n = name.toCaseFolded();
    // Iterative glob with one backtrack point for the last "*".
    qsizetype pi = 0;
    qsizetype ni = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p.at(pi) == u'?' || p.at(pi) == n.at(ni))) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p.at(pi) == u'*') {
            star = pi++;
            resume = ni;
        } else if (star >= 0) {
            pi = star + 1;
            ni = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "ab*" accepts "ab".
    while (pi < p.size() && p.at(pi) == u'*')
        ++pi;
    return pi == p.size();
}

QStringList ListFiles(const QString &folder, const QString &pattern)
{
    // Element 0 is an empty placeholder, so the first file is at index 1 and an empty result still
    // has size 1.
    QStringList result { QString() };
    QString base = folder;
    if (base.endsWith(u'/'))
        base.chop(1);
    // An empty folder means the root, and the paths built below then start with a single slash.
    const QDir dir(base.isEmpty() ? u"/"_s : base);
    QStringList names;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QString &name : entries) {
        if (WildcardMatch(pattern, name) && !QFileInfo(dir, name).isDir())
            names.append(name);
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names equal apart from case fall back to a case-sensitive compare, so their order is
        // fixed.
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString &name : names)
        result.append(base + u'/' + name);
    return result;
}

} // namespace qk
