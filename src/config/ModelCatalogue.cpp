#include "config/ModelCatalogue.h"

namespace qk {

const DeviceModel &ModelCatalogue::at(int index) const
{
    static const DeviceModel builtInDefaults;
    if (index >= 0 && index < Models.size())
        return Models.at(index);
    return Models.isEmpty() ? builtInDefaults : Models.at(0);
}

int FindModel(const ModelCatalogue &catalogue, const QString &modelName, const QString &factoryName)
{
    if (!modelName.isEmpty()) {
        for (int i = 1; i <= catalogue.count(); ++i) {
            if (catalogue.Models.at(i).model.compare(modelName, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    if (!factoryName.isEmpty()) {
        for (int i = 1; i <= catalogue.count(); ++i) {
            const QList<QStringView> pieces = QStringView(catalogue.Models.at(i).signature).split(u',');
            for (qsizetype p = 1; p < pieces.size(); ++p) {
                if (pieces.at(p) == factoryName)
                    return i;
            }
        }
    }
    return 0;
}

}  // namespace qk
