/*
 * Tests option lists: item 0 holds the default code and the fallback answers, later items are
 * numbered as they are added, and a key made of codes joined by '|' matches any of its codes
 * exactly.
 */
#include "config/OptionList.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

OptionList sampleList()
{
    // Item 1 holds two codes, and one of them is also item 3's only code, so lookup order can be
    // checked.
    OptionList list = MakeOptionList(u"1080p60"_s);
    AddOption(list, false, u"Full HD"_s);
    list[1].Key = u"1080p60|1920x1080p60"_s;
    AddOption(list, false, u"HD"_s);
    list[2].Key = u"720p60"_s;
    AddOption(list, false, u"Second HD"_s);
    list[3].Key = u"1920x1080p60"_s;
    return list;
}

} // namespace

TEST(OptionList, AddOptionNumbersItemsAndResetKeepsOnlyItemZero)
{
    OptionList list = MakeOptionList(u"x"_s);
    EXPECT_EQ(AddOption(list, false, u"a"_s), 1);
    EXPECT_EQ(AddOption(list, false, u"b"_s), 2);
    // The new item's key is its number as text.
    EXPECT_EQ(list.at(2), (OptionItem { u"2"_s, u"b"_s, {} }));
    EXPECT_EQ(OptionCount(list), 2);

    // Resetting drops every item but item 0 and gives it the new label, so the call returns 0.
    EXPECT_EQ(AddOption(list, true, u"fresh"_s), 0);
    EXPECT_EQ(list, (OptionList { OptionItem { u"0"_s, u"fresh"_s, {} } }));
}

TEST(OptionList, CodesMatchAnyPieceOfTheKeyExactly)
{
    const OptionList list = sampleList();
    struct Case
    {
        QString code;
        int found;
        QString key;
        QString label;
    };
    const Case cases[] = {
        { u"1080p60"_s, 1, u"1080p60|1920x1080p60"_s, u"Full HD"_s },
        // the first item holding the code wins
        { u"1920x1080p60"_s, 1, u"1080p60|1920x1080p60"_s, u"Full HD"_s },
        { u"720p60"_s, 2, u"720p60"_s, u"HD"_s },
        // no match: item 0's key and the default code
        { u"720P60"_s, 0, u"0"_s, u"1080p60"_s },
        { u"1080"_s, 0, u"0"_s, u"1080p60"_s },
        { u"1080p60|1920x1080p60"_s, 0, u"0"_s, u"1080p60"_s },
        { u"0"_s, 0, u"0"_s, u"1080p60"_s },
        { QString(), 0, u"0"_s, u"1080p60"_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(FindOption(list, c.code), c.found);
        EXPECT_EQ(OptionKeyOf(list, c.code), c.key);
        EXPECT_EQ(OptionLabelOf(list, c.code), c.label);
    }
    // Returns the index when that item holds the code and 0 otherwise, including out-of-range
    // indexes.
    EXPECT_EQ(OptionHasCode(list, 3, u"1920x1080p60"_s), 3);
    EXPECT_EQ(OptionHasCode(list, 2, u"1920x1080p60"_s), 0);
    EXPECT_EQ(OptionHasCode(list, 9, u"720p60"_s), 0);
    EXPECT_EQ(OptionHasCode(list, -1, u"720p60"_s), 0);
}

// A default-constructed list with no item 0 still gives the item 0 answers, with an empty label
// because there is no default code.
TEST(OptionList, EmptyListStillAnswersWithItemZeroValues)
{
    const OptionList broken;
    EXPECT_EQ(FindOption(broken, u"a"_s), 0);
    EXPECT_EQ(OptionKeyOf(broken, u"a"_s), u"0"_s);
    EXPECT_EQ(OptionLabelOf(broken, u"a"_s), QString());
    EXPECT_EQ(OptionCount(broken), 0);
}
