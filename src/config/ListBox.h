#pragma once

#include <QString>

namespace qk {

// The little the list-presentation helpers need of a list or combo box, so the
// core can fill and read lists without knowing any widget. Indices are 0-based
// like the widgets'; -1 means no selection.
class ListBox
{
public:
    virtual ~ListBox() = default;
    virtual int count() const = 0;
    virtual QString itemText(int index) const = 0;
    virtual void addItem(const QString &text) = 0;
    virtual void clear() = 0;
    virtual int currentIndex() const = 0;
    virtual void setCurrentIndex(int index) = 0;
};

} // namespace qk
