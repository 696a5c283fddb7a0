/*
 * Builds fixed-position labels, buttons, check boxes and read-only text boxes. Each goes through
 * named/placed, so it carries its object name for the language files from the moment it exists.
 */
#include "i18n/ui/PlacedControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qk {

QLabel *PlacedLabel(QWidget *parent, const QString &name, const QString &text, const QRect &place,
    LabelLook look, const QString &tip)
{
    auto *l = placed<QLabel>(parent, name, place, tip);
    l->setText(text);
    // Without wrap, a text longer than the label's width is clipped rather than moved to a new
    // line.
    l->setWordWrap(look.wrap);
    if (look.bold) {
        // font() returns a copy, so the bold copy must be set back on the label to take effect.
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
    }
    return l;
}

QPushButton *PlacedButton(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *b = placed<QPushButton>(parent, name, place, tip);
    b->setText(text);
    // A QPushButton in a dialog is auto-default unless told otherwise, which would let Enter in a
    // text box press it.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *PlacedCheckBox(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *c = placed<QCheckBox>(parent, name, place, tip);
    c->setText(text);
    return c;
}

QLineEdit *PlacedReadOnlyText(QWidget *parent, const QString &name, const QRect &place)
{
    // Made with named rather than placed, so it gets no tool tip.
    auto *t = named<QLineEdit>(parent, name, place);
    t->setReadOnly(true);
    return t;
}

} // namespace qk
