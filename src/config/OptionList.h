#pragma once

// The selectable values of a model feature: item 0 holds the default code in
// its Label, items 1..n are the choices in catalogue order. Codes are compared
// exactly (case-sensitive).

#include "config/OptionItem.h"

#include <QList>
#include <QString>

namespace qk {

using OptionList = QList<OptionItem>;

// A list of just item 0 with the given default code.
OptionList MakeOptionList(const QString &defaultCode = {});

// With `reset` the list becomes item 0 alone, else an item is appended; the new
// item's Key is its own index in decimal. Returns the new item's index.
int AddOption(OptionList &list, bool reset, const QString &label);
// Appends an item from a catalogue value "code[|code...],label".
void ParseOptionLine(OptionList &list, const QString &value);
// i when `code` is one of the "|"-separated codes of item i's Key, else 0.
int OptionHasCode(const OptionList &list, int i, const QString &code);
// First item 1..n that holds `code`, else 0.
int FindOption(const OptionList &list, const QString &code);
// Key of the item holding `code`; item 0's Key ("0") when none does.
QString OptionKeyOf(const OptionList &list, const QString &code);
// Label of the item holding `code`; item 0's Label (the default code) when none does.
QString OptionLabelOf(const OptionList &list, const QString &code);
// Number of choices (items 1..n).
int OptionCount(const OptionList &list);

} // namespace qk
