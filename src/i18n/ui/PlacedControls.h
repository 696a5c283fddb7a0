#pragma once

// The controls forms lay out at fixed places: each made with its object name (which the
// language files find it by), its text, its tool tip and its place.

#include "i18n/ui/NamedWidget.h"

#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qk {

template<typename T>
T *placed(QWidget *parent, const QString &name, const QRect &place, const QString &tip = {})
{
    T *w = named<T>(parent, name, place);
    w->setToolTip(tip);
    return w;
}

struct LabelLook
{
    bool bold = false; // headings
    bool wrap = false; // texts that may need more than one line of their place
};

QLabel *PlacedLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place,
    LabelLook look = {}, const QString &tip = {});
// A push button that never becomes the dialog's default, so that Enter in a form's text boxes
// applies the box instead of pressing a button.
QPushButton *PlacedButton(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place);
QCheckBox *PlacedCheckBox(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place);
QLineEdit *PlacedReadOnlyText(QWidget *parent, const QString &name, const QRect &place);

} // namespace qk
