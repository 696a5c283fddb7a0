/*
 * Forwards each ListBox call to the wrapped QListWidget, treating the widget's current row as the
 * current index.
 */
#include "config/ui/WidgetListBox.h"

#include <QListWidget>

namespace qk {

int WidgetListBox::count() const
{
    return m_list->count();
}

QString WidgetListBox::itemText(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    // An out-of-range index finds no item, so the text is empty.
    return item ? item->text() : QString();
}

void WidgetListBox::addItem(const QString &text)
{
    m_list->addItem(text);
}

void WidgetListBox::clear()
{
    m_list->clear();
}

int WidgetListBox::currentIndex() const
{
    return m_list->currentRow();
}

void WidgetListBox::setCurrentIndex(int index)
{
    if (index >= 0 && index < m_list->count()) {
        m_list->setCurrentRow(index);
    } else {
        m_list->setCurrentRow(-1);
        m_list->clearSelection();
    }
}

} // namespace qk
