/*
 * Tests how an option list is shown in a list box. Each item's text is its label, a 100-space gap
 * and then the key, which pushes the key out of view; the key is read back from the tail of the
 * text. FakeListBox stands in for the widget and exposes its items and current row.
 */
#include "config/ListPresentation.h"
#include "support/FakeListBox.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;
using qk::test::FakeListBox;

namespace {

// The gap between label and key that FillOptionCombo is expected to insert.
const QString kGap(100, u' ');

// The default code is "90". Each parsed line is "key,label" with per-language label pieces, and a
// line with no comma gives a key with an empty label.
OptionList rotations()
{
    OptionList list = MakeOptionList(u"90"_s);
    ParseOptionLine(list, u"0,<!--RU-->Нет<!--EN-->None"_s);
    ParseOptionLine(list, u"90|270,<!--RU-->Поворот<!--EN-->Rotate"_s);
    ParseOptionLine(list, u"2"_s);
    return list;
}

} // namespace

TEST(ListPresentation, FillOptionComboHidesKeysAndMarksTheDefault)
{
    FakeListBox box;
    box.items = { u"old"_s };
    const LabelPicker english = [](const QString &label) { return label.section(u"<!--EN-->"_s, -1); };

    // With both flags true, the old item is cleared first and the item whose key holds the default
    // code gets "  *" after its label. The picker keeps only the English piece.
    FillOptionCombo(box, rotations(), true, true, english);
    EXPECT_EQ(box.items,
        (QStringList { u"None"_s + kGap + u"0"_s, u"Rotate  *"_s + kGap + u"90|270"_s, kGap + u"2"_s }));

    // Appending without the mark, labels as written.
    FillOptionCombo(box, rotations(), false, false);
    // Three new items follow the three from the first fill.
    ASSERT_EQ(box.count(), 6);
    EXPECT_EQ(box.items.at(4), u"<!--RU-->Поворот<!--EN-->Rotate"_s + kGap + u"90|270"_s);
}

// ItemKey looks only at the last 50 characters, trims them, and takes the first word, so text
// without a gap still yields its first word.
TEST(ListPresentation, ItemKeyReadsTheHiddenKey)
{
    const struct
    {
        QString text;
        QString key;
    } cases[] = {
        { u"Full HD  *"_s + kGap + u"1080p60|1920x1080p60"_s, u"1080p60|1920x1080p60"_s },
        { u"Label"_s + kGap + u"two words"_s, u"two"_s },
        { u"Label"_s + kGap + u"KEY   "_s, u"KEY"_s },
        // only the last 50 characters count
        { u"x"_s + kGap + QString(60, u'k'), QString(50, u'k') },
        { u"short key"_s, u"short"_s },
        { QString(), QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ItemKey(c.text), c.key);
    }
}

// A miss, including an empty key, sets the current row to -1 rather than leaving the old
// selection.
TEST(ListPresentation, SelectByKeyMatchesWholeKeysAndClearsOnMiss)
{
    FakeListBox box;
    FillOptionCombo(box, rotations(), true, true);
    EXPECT_EQ(SelectedItemKey(box), QString());

    SelectItemByKey(box, u"90|270"_s);
    EXPECT_EQ(box.current, 1);
    EXPECT_EQ(SelectedItemKey(box), u"90|270"_s);

    SelectItemByKey(box, u"90"_s); // a single code of a key is not the key
    EXPECT_EQ(box.current, -1);

    SelectItemByKey(box, u"2"_s);
    EXPECT_EQ(box.current, 2);
    SelectItemByKey(box, QString());
    EXPECT_EQ(box.current, -1);
}
