#pragma once

#include "config/ListBox.h"

class QComboBox;

namespace qk {

// A combo box seen through the ListBox interface; the box stays owned by its parent.
class ComboListBox : public ListBox
{
public:
    explicit ComboListBox(QComboBox *box)
        : m_box(box)
    { }

    int count() const override;
    QString itemText(int index) const override;
    void addItem(const QString &text) override;
    void clear() override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;

private:
    QComboBox *m_box;
};

} // namespace qk
