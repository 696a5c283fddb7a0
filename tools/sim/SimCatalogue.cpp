/*
 * Loads a model catalogue file for the simulator and picks models from it. Both public functions
 * go through loadCatalogue, which fails when the path is not a file or when loading yields no
 * model; catalogue entries are numbered from 1.
 */
#include "SimCatalogue.h"

#include "config/AppFolders.h"
#include "config/ModelCatalogue.h"

#include <QDir>
#include <QFileInfo>

namespace qk {

using namespace Qt::StringLiterals;

namespace {

bool loadCatalogue(const QString &path, ModelCatalogue *catalogue, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        *error = u"catalogue %1 not found"_s.arg(path);
        return false;
    }
    CatalogueLoadReport report;
    // The load report is not inspected; only the model count decides success.
    LoadModelCatalogue(*catalogue, path, &report);
    if (catalogue->count() == 0) {
        *error = u"catalogue %1 holds no model"_s.arg(path);
        return false;
    }
    return true;
}

} // namespace

QString DefaultCataloguePath()
{
    return QDir(ApplicationFolder()).filePath(CatalogueFileName());
}

QStringList SimModelNames(const QString &cataloguePath, QString *error)
{
    ModelCatalogue catalogue;
    // Clearing first means a successful call leaves the error empty.
    error->clear();
    if (!loadCatalogue(cataloguePath, &catalogue, error))
        return {};
    QStringList names;
    for (int i = 1; i <= catalogue.count(); ++i)
        names << catalogue.at(i).model;
    return names;
}

bool LoadSimModel(const QString &cataloguePath, const QString &modelName, DeviceModel *model, QString *error)
{
    ModelCatalogue catalogue;
    if (!loadCatalogue(cataloguePath, &catalogue, error))
        return false;
    // An empty name takes entry 1; FindModel returns 0 when nothing matches, which leads to the
    // message that lists every model.
    const int index = modelName.isEmpty() ? 1 : FindModel(catalogue, modelName, QString());
    if (index == 0) {
        QStringList names;
        for (int i = 1; i <= catalogue.count(); ++i)
            names << catalogue.at(i).model;
        *error = u"the catalogue %1 has no model \"%2\"; its models are: %3"_s.arg(
            cataloguePath, modelName, names.join(u", "_s));
        return false;
    }
    *model = catalogue.at(index);
    return true;
}

} // namespace qk
