#pragma once

// Forms build their controls in code; the language files find every control by its object
// name, so each one is made with its name from the start.

#include <QRect>
#include <QString>
#include <QWidget>

namespace qk {

template<typename T> T *named(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

template<typename T> T *named(QWidget *parent, const QString &name, const QRect &place)
{
    auto *w = named<T>(parent, name);
    w->setGeometry(place);
    return w;
}

} // namespace qk
