#pragma once

// File primitives and folder listing. Failures never throw: they come back as
// the numeric error codes the readers and writers of the system rely on.

#include <QString>
#include <QStringList>

namespace qk {

inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPathNotFound = 3;
inline constexpr int kErrorAccessDenied = 5;
inline constexpr int kErrorInvalidHandle = 6;
inline constexpr int kErrorWriteFault = 29;
inline constexpr int kErrorReadFault = 30;
inline constexpr int kErrorDiskFull = 112;
inline constexpr int kErrorAlreadyExists = 183;
// A call failed without saying why. Codes with this bit set carry an errno
// that has no counterpart of its own in the low bits.
inline constexpr int kErrorUnknown = 0x20000000;

// The error code for a C library errno value (0 for 0).
int ErrorFromErrno(int error);

// Attribute bits of an existing file or folder (always > 0), -1 when it does not
// exist, -2 on any other failure. `lastError` (optional) receives 0 or the code.
int FileExists(const QString &path, int *lastError = nullptr);
// True when the path, trailing slashes removed, names a folder.
bool IsDirectory(const QString &path);
// 0 when created, kErrorAlreadyExists when a folder of that name is there, else the code.
int MakeDirectory(const QString &path);
// 0 when deleted, else the code (kErrorFileNotFound when there was no such file).
int DeleteFile(const QString &path);

inline constexpr int kAttributeReadOnly = 0x01;
inline constexpr int kAttributeDirectory = 0x10;
inline constexpr int kAttributeNormal = 0x80;

// Full paths of the files (not folders) in `folder` whose names match the wildcard
// `pattern` ("*" and "?", case-insensitive), in case-insensitive name order.
// 1-based: element 0 is empty. Subfolders are not searched.
QStringList ListFiles(const QString &folder, const QString &pattern);
// The wildcard match ListFiles uses. "*.*" matches every name.
bool WildcardMatch(const QString &pattern, const QString &name);

} // namespace qk
