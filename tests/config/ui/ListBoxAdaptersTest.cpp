/*
 * Checks that ComboListBox over a QComboBox and WidgetListBox over a QListWidget behave the same
 * under the shared list helpers. The exercise function runs one script of filling, selecting and
 * reading keys against the ListBox interface, and the test passes each adapter through it in turn.
 */
#include "config/ListPresentation.h"
#include "config/ui/ComboListBox.h"
#include "config/ui/WidgetListBox.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

// Fills, selects and reads keys back through the adapter.
void exercise(ListBox &box)
{
    OptionList modes = MakeOptionList(u"DVI"_s);
    ParseOptionLine(modes, u"HDMI,HDMI"_s);
    ParseOptionLine(modes, u"DVI,DVI"_s);

    // A leftover item goes in first; the count of 2 after filling shows FillOptionCombo clears the
    // box before adding the two options.
    box.addItem(u"stale"_s);
    FillOptionCombo(box, modes, true, true);
    ASSERT_EQ(box.count(), 2);
    EXPECT_TRUE(box.itemText(1).startsWith(u"DVI  *"_s));
    // An index past the end reads as an empty string rather than failing.
    EXPECT_EQ(box.itemText(5), QString());

    SelectItemByKey(box, u"DVI"_s);
    EXPECT_EQ(box.currentIndex(), 1);
    EXPECT_EQ(SelectedItemKey(box), u"DVI"_s);
    // A key with no matching item leaves nothing selected (index -1), and reading the key back
    // then yields an empty string.
    SelectItemByKey(box, u"SDI"_s);
    EXPECT_EQ(box.currentIndex(), -1);
    EXPECT_EQ(SelectedItemKey(box), QString());
}

} // namespace

TEST(ListBoxAdapters, ComboBoxAndListWidgetServeTheListHelpers)
{
    QComboBox combo;
    ComboListBox comboBox(&combo);
    exercise(comboBox);

    QListWidget list;
    WidgetListBox listBox(&list);
    exercise(listBox);
    // The list widget also has no selected item left after the unknown key.
    EXPECT_TRUE(list.selectedItems().isEmpty());
}
