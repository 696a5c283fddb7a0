/*
 * Builds list entries that show a label and hide a key after a gap of spaces, and reads that key
 * back. With the 100-space gap, the last 50 characters of an entry hold only spaces and a key of
 * up to 50 characters, so the label never reaches ItemKey's view.
 */
#include "config/ListPresentation.h"

#include "base/TextTokens.h"

namespace qk {

QString ItemKey(const QString &itemText)
{
    // Only the tail is read, so a label of any length cannot change the key found; the first word
    // of the trimmed tail is the key.
    QString tail = TrimSpaces(itemText.right(50));
    return TakeToken(tail, QStringLiteral(" "), true, true);
}

QString SelectedItemKey(const ListBox &box)
{
    const int index = box.currentIndex();
    // A currentIndex of -1 or one past count() gives an empty key rather than reading a missing
    // entry.
    if (index < 0 || index >= box.count())
        return {};
    return ItemKey(box.itemText(index));
}

void SelectItemByKey(ListBox &box, const QString &key)
{
    const int n = box.count();
    for (int i = 0; i < n; ++i) {
        if (ItemKey(box.itemText(i)) == key) {
            box.setCurrentIndex(i);
            return;
        }
    }
    // No match clears the selection instead of leaving the previous entry selected.
    box.setCurrentIndex(-1);
}

void FillOptionCombo(
    ListBox &box, const OptionList &list, bool markDefault, bool clearFirst, const LabelPicker &pick)
{
    if (clearFirst)
        box.clear();
    // Item 0 holds the default code, not a choice; an empty list gives an empty code and the loop
    // adds nothing.
    const QString defaultCode = list.isEmpty() ? QString() : list.at(0).Label;
    const QString gap(kItemKeyGap, u' ');
    for (int i = 1; i < list.size(); ++i) {
        const OptionItem &item = list.at(i);
        QString text = pick ? pick(item.Label) : item.Label;
        // OptionHasCode returns the item's index (at least 1) on a match, so it reads as true;
        // e.g. default "2" marks an item whose Key is "1|2".
        if (markDefault && OptionHasCode(list, i, defaultCode))
            text += QStringView(kDefaultMark);
        box.addItem(text + gap + item.Key);
    }
}

} // namespace qk
