#pragma once

// Where the application finds its shipped files and keeps its own.

#include <QString>

namespace qk {

// The settings file's default name, also the stem of the per-device files.
inline QString SettingsBaseName()
{
    return QStringLiteral("Quillon_Kestrelix");
}

// The folder of the shipped files (catalogue, languages, images): the folder of the
// executable when the catalogue lies there (a build tree), else the installed data folder
// ../share/quillon-kestrelix beside the executable's folder when the catalogue lies there,
// else the executable's folder. Nothing is written there at run time.
QString ApplicationFolder();
QString ApplicationFolder(const QString &executableFolder);
// The installed data folder as seen from the folder of an installed executable.
QString InstalledDataFolder(const QString &executableFolder);
// The user's data folder for this application (<user data>/Zelta/Quillon_Kestrelix),
// both levels created when missing; empty when the platform names no user data folder.
QString DataFolder();
// The settings file. `settingsFileName` (from the command line; empty for the
// default) is used unchanged when it holds a "/"; otherwise it names a file in
// the data folder (the application folder when there is none). ".ini" is
// appended when the file name has no extension.
QString SettingsPath(const QString &settingsFileName);

} // namespace qk
