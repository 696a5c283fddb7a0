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

QString ApplicationFolder(const QString &executableFolder, const QString &installedFolder)
{
    if (!executableFolder.isEmpty() && QFileInfo::exists(executableFolder + u'/' + CatalogueFileName()))
        return executableFolder;
    if (QFileInfo::exists(installedFolder + u'/' + CatalogueFileName()))
        return installedFolder;
    return executableFolder.isEmpty() ? installedFolder : executableFolder;
}

QString ApplicationFolder()
{
    return ApplicationFolder(
        QCoreApplication::applicationDirPath(), QStringLiteral(KESTRELIX_INSTALL_DATADIR));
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
