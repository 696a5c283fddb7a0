/*
 * Loads the shipped device catalogue. For each of its models, checks that the model's illustration
 * name resolves under the shipped images folder to a file that decodes as an image more than three
 * times as wide as it is high.
 */
#include "support/TestFiles.h"

#include "config/ModelCatalogue.h"
#include "settings/ConnectionChoice.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

TEST(ModelPictures, EveryShippedModelHasAPictureThatLoads)
{
    ModelCatalogue catalogue;
    LoadModelCatalogue(catalogue, test::shippedDataPath(u"Quillon_Kestrelix_Devices.ini"_s));
    // An empty catalogue would let the loop below pass without checking anything.
    ASSERT_GT(catalogue.count(), 0);
    const QString images = QDir(test::shippedDataPath(QString())).filePath(u"images"_s);
    for (int k = 1; k <= catalogue.count(); ++k) {
        const DeviceModel &m = catalogue.at(k);
        SCOPED_TRACE(m.model.toStdString());
        const QString path = ModelPicturePath(images, m.illustration);
        ASSERT_FALSE(path.isEmpty()) << m.illustration.toStdString();
        const QImage picture(path);
        EXPECT_FALSE(picture.isNull());
        // Wider than high, as the picture box of the connection page.
        EXPECT_GT(picture.width(), 3 * picture.height());
    }
}

} // namespace
} // namespace qk
