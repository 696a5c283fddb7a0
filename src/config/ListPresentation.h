#pragma once

// A list entry shows a label and hides its key after 100 spaces at the end of
// the text; these helpers build such entries and read the key back.

#include "config/ListBox.h"
#include "config/OptionList.h"

#include <QString>

#include <functional>

namespace qk {

// Turns a (possibly multi-language) label into the text shown.
using LabelPicker = std::function<QString(const QString &)>;

// The hidden gap between an entry's label and its key.
inline constexpr int kItemKeyGap = 100;
// Marks the entry of the list's default value.
inline constexpr char16_t kDefaultMark[] = u"  *";

// The key hidden at the end of an entry's text: the first word of its last 50
// characters.
QString ItemKey(const QString &itemText);
// ItemKey of the selected entry; empty when nothing is selected.
QString SelectedItemKey(const ListBox &box);
// Selects the first entry whose key equals `key`; clears the selection when none does.
void SelectItemByKey(ListBox &box, const QString &key);
// Adds items 1..n of the list: picked label, the default mark (with
// `markDefault`, on the item holding the default code), the gap and the Key.
void FillOptionCombo(
    ListBox &box, const OptionList &list, bool markDefault, bool clearFirst, const LabelPicker &pick = {});

} // namespace qk
