/*
 * Supplies the settings dialog's built-in language, its two stylesheet colours and thin makers for
 * labels, buttons, drop-downs, check boxes and read-only text boxes, each creating a named child
 * of the given parent at the given rectangle.
 */
#include "settings/ui/SettingsDialogControls.h"

#include "i18n/ui/PlacedControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qk::settingsform {

QString builtinLanguage()
{
    return u"RU"_s;
}

QString builtinLanguageName()
{
    return u"Русский"_s;
}

QString dialogColour()
{
    return u"rgb(202,206,216)"_s;
}

QString highlightColour()
{
    return u"rgb(248,248,248)"_s;
}

QString background(const QString &colour)
{
    // Wraps a colour into a stylesheet rule; for example, dialogColour() gives "background-color:
    // rgb(202,206,216);".
    return u"background-color: %1;"_s.arg(colour);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &place, bool bold)
{
    // Labels made here always wrap their text; bold is the only style the caller chooses.
    return PlacedLabel(parent, name, text, place, { .bold = bold, .wrap = true });
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    // These keep Qt's default: a button of the dialog itself becomes its default when focused.
    auto *b = placed<QPushButton>(parent, name, place, tip);
    b->setText(text);
    return b;
}

QComboBox *dropDown(QWidget *parent, const QString &name, const QRect &place)
{
    auto *c = named<QComboBox>(parent, name);
    // Not editable, so the user can only pick one of the entries the dialog fills in.
    c->setEditable(false);
    c->setGeometry(place);
    return c;
}

QCheckBox *checkBox(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedCheckBox(parent, name, text, tip, place);
}

QLineEdit *readOnlyText(QWidget *parent, const QString &name, const QRect &place)
{
    return PlacedReadOnlyText(parent, name, place);
}

} // namespace qk::settingsform
