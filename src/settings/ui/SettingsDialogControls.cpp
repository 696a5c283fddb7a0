#include "settings/ui/SettingsDialogControls.h"

#include "i18n/ui/NamedWidget.h"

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
    return u"background-color: %1;"_s.arg(colour);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &place, bool bold)
{
    auto *l = named<QLabel>(parent, name);
    l->setText(text);
    l->setGeometry(place);
    l->setWordWrap(true);
    if (bold) {
        QFont font = l->font();
        font.setBold(true);
        l->setFont(font);
    }
    return l;
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(text);
    b->setToolTip(tip);
    b->setGeometry(place);
    return b;
}

QComboBox *dropDown(QWidget *parent, const QString &name, const QRect &place)
{
    auto *c = named<QComboBox>(parent, name);
    c->setEditable(false);
    c->setGeometry(place);
    return c;
}

QCheckBox *checkBox(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *c = named<QCheckBox>(parent, name);
    c->setText(text);
    c->setToolTip(tip);
    c->setGeometry(place);
    return c;
}

QLineEdit *readOnlyText(QWidget *parent, const QString &name, const QRect &place)
{
    auto *t = named<QLineEdit>(parent, name);
    t->setReadOnly(true);
    t->setGeometry(place);
    return t;
}

} // namespace qk::settingsform
