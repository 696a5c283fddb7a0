/*
 * Keeps a list box's entries in a plain string list together with a selection index, where -1
 * means nothing is selected.
 */
#pragma once

#include "config/ListBox.h"

#include <QStringList>

namespace qk::test {

// A list box that only holds its entries and selection.
class FakeListBox : public ListBox
{
public:
    QStringList items;
    int current = -1;

    int count() const override { return int(items.size()); }
    QString itemText(int index) const override { return items.value(index); }
    void addItem(const QString &text) override { items.append(text); }
    void clear() override
    {
        items.clear();
        current = -1;
    }
    int currentIndex() const override { return current; }
    // An index outside 0..count()-1 clears the selection instead of being stored; on an empty box
    // every index gives -1.
    void setCurrentIndex(int index) override { current = (index >= 0 && index < count()) ? index : -1; }
};

} // namespace qk::test
