#include "config/AppFolders.h"

#include "base/FileApi.h"
#include "base/LogCategories.h"
#include "base/PathText.h"
#include "config/ModelCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace qk {

using namespace Qt::StringLiterals;

QString InstalledDataFolder(const QString &executableFolder)
{
    // Relative to the executable, so the installed tree works under any prefix (a package's
    // /usr as well as a test install into a temporary folder).
    return QDir::cleanPath(executableFolder + u'/' + QStringLiteral(KESTRELIX_DATADIR_FROM_BINDIR));
}

QString ApplicationFolder(const QString &executableFolder)
{
    if (QFileInfo::exists(executableFolder + u'/' + CatalogueFileName()))
        return executableFolder;
    const QString installed = InstalledDataFolder(executableFolder);
    if (QFileInfo::exists(installed + u'/' + CatalogueFileName()))
        return installed;
    return executableFolder;
}

QString ApplicationFolder()
{
    return ApplicationFolder(QCoreApplication::applicationDirPath());
}

QString DataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    const QString folder = StripTrailingSlashes(base) + u"/Zelta/"_s + SettingsBaseName();
    // Every missing level, the user data folder's own parents included: a fresh account may
    // have no ~/.local yet, and XDG_DATA_HOME may name a folder that does not exist.
    if (!QDir().mkpath(folder))
        qCWarning(lcFiles, "cannot create the data folder %ls", qUtf16Printable(folder));
    return folder;
}

QString SettingsPath(const QString &settingsFileName)
{
    const QString name = settingsFileName.isEmpty() ? SettingsBaseName() : settingsFileName;
    if (name.contains(u'/'))
        return name;
    QString folder = DataFolder();
    if (folder.isEmpty())
        folder = ApplicationFolder();
    QString path = folder + u'/' + name;
    if (ExtensionOf(name).isEmpty())
        path += u".ini"_s;
    return path;
}

} // namespace qk
