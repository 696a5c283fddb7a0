/*
 * Tests the model catalogue: the built-in defaults of an empty entry, the fallback for
 * out-of-range indexes, and how FindModel picks a model by name or by factory signature.
 */
#include "config/ModelCatalogue.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;

TEST(ModelCatalogue, NewEntryHoldsTheBuiltInDefaults)
{
    const ModelCatalogue catalogue;
    // The count excludes the default entry at index 0, which exists even in an empty catalogue.
    ASSERT_EQ(catalogue.count(), 0);
    const DeviceModel &m = catalogue.at(0);
    EXPECT_EQ(m.inputs, 8);
    EXPECT_EQ(m.outputs, 8);
    EXPECT_EQ(m.audiooutputs, 0);
    EXPECT_EQ(m.combauds, QStringList { u"9600"_s });
    EXPECT_EQ(m.perifrs485combauds, QStringList { u"9600"_s });
    EXPECT_EQ(m.ipsupport, u"tcp"_s);
    EXPECT_EQ(m.mvaudio.at(0).Label, u"MUTE"_s);
    EXPECT_EQ(m.communicationtype.at(0).Label, u"tcp"_s);
    EXPECT_EQ(m.inputaudiotype.at(0), (OptionItem { u"0"_s, u"0"_s, {} }));
    EXPECT_EQ(m.testpattern.at(0), (OptionItem { u"0"_s, {}, {} }));
    // Any out-of-range index, high or negative, returns the default entry itself.
    EXPECT_EQ(&catalogue.at(5), &catalogue.at(0));
    EXPECT_EQ(&catalogue.at(-1), &catalogue.at(0));
}

// Models are at indexes 1 to 3 and 0 means no match. A case-insensitive name match is tried first.
// Otherwise the factory name is compared, exactly and without trimming, with each comma piece of a
// signature after the first; the first model holding it wins.
TEST(ModelCatalogue, FindModelByNameThenBySignature)
{
    ModelCatalogue catalogue;
    DeviceModel a;
    a.model = u"QK-44"_s;
    a.signature = u"HM-XX,HM-44,HM-44A"_s;
    DeviceModel b;
    b.model = u"QK-88"_s;
    b.signature = u"QK-44,HM-88, HM-88B"_s;
    DeviceModel c;
    c.model = u"QK-88 Pro"_s;
    c.signature = u"x,HM-88"_s;
    catalogue.Models << a << b << c;

    struct Case
    {
        QString name;
        QString factory;
        int expected;
    };
    const Case cases[] = {
        { u"qk-88"_s, {}, 2 }, // names ignore case
        { u"QK-88 PRO"_s, u"HM-44"_s, 3 }, // a name match wins over the factory name
        { u"nope"_s, u"HM-44A"_s, 1 }, // no such name: the factory name decides
        { {}, u"HM-88"_s, 2 }, // first model listing it
        { {}, u"HM-XX"_s, 0 }, // first piece is never compared
        { {}, u"QK-44"_s, 0 },
        { {}, u"hm-44"_s, 0 }, // factory names are case-sensitive
        { {}, u"HM-88B"_s, 0 }, // and not trimmed
        { {}, u" HM-88B"_s, 2 },
        { {}, {}, 0 },
    };
    for (const Case &t : cases) {
        SCOPED_TRACE((t.name + u" / "_s + t.factory).toStdString());
        EXPECT_EQ(FindModel(catalogue, t.name, t.factory), t.expected);
    }
}
