/*
 * Forwards each ListBox call to the wrapped QComboBox.
 */
#include "config/ui/ComboListBox.h"

#include <QComboBox>

namespace qk {

int ComboListBox::count() const
{
    return m_box->count();
}

QString ComboListBox::itemText(int index) const
{
    return m_box->itemText(index);
}

void ComboListBox::addItem(const QString &text)
{
    m_box->addItem(text);
}

void ComboListBox::clear()
{
    m_box->clear();
}

int ComboListBox::currentIndex() const
{
    return m_box->currentIndex();
}

void ComboListBox::setCurrentIndex(int index)
{
    // An index outside 0..count-1 becomes -1, which leaves the combo box with no current item.
    m_box->setCurrentIndex(index >= 0 && index < m_box->count() ? index : -1);
}

} // namespace qk
