#pragma once

#include "config/ListBox.h"

class QListWidget;

namespace qk {

// A list widget seen through the ListBox interface; the widget stays owned by its parent.
class WidgetListBox : public ListBox
{
public:
    explicit WidgetListBox(QListWidget *list)
        : m_list(list)
    { }

    int count() const override;
    QString itemText(int index) const override;
    void addItem(const QString &text) override;
    void clear() override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;

private:
    QListWidget *m_list;
};

} // namespace qk
