/*
 * Finds a window's translatable controls and reads their current texts. Index, tag and kind live
 * as dynamic properties on each QObject. collect walks the child tree depth-first, listing each
 * named object before its descendants. DescribeForm turns that list into the FormTexts the
 * template is built from, and ApplyLanguageToForm uses the same list to write texts back.
 */
#include "i18n/ui/FormControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTextEdit>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// These dynamic property names are shared by each setter and getter below; a property set under
// one name is invisible to a getter using another.
constexpr char kIndexProperty[] = "ctlIndex";
constexpr char kTagProperty[] = "ctlTag";
constexpr char kKindProperty[] = "ctlKind";

ControlKind kindOfClass(const QObject *o)
{
    if (qobject_cast<const QAction *>(o) || qobject_cast<const QMenu *>(o))
        return ControlKind::MenuItem;
    // QCheckBox and QRadioButton are tested before QAbstractButton because both derive from it; in
    // the reverse order they would count as command buttons.
    if (qobject_cast<const QCheckBox *>(o))
        return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton *>(o))
        return ControlKind::OptionButton;
    if (qobject_cast<const QAbstractButton *>(o))
        return ControlKind::CommandButton;
    if (qobject_cast<const QGroupBox *>(o))
        return ControlKind::Frame;
    if (qobject_cast<const QLabel *>(o))
        return ControlKind::Label;
    if (qobject_cast<const QComboBox *>(o))
        return ControlKind::ComboBox;
    if (qobject_cast<const QLineEdit *>(o) || qobject_cast<const QTextEdit *>(o)
        || qobject_cast<const QPlainTextEdit *>(o))
        return ControlKind::TextBox;
    if (qobject_cast<const QAbstractItemView *>(o))
        return ControlKind::ListBox;
    return ControlKind::Other;
}

// QAbstractButton covers push buttons, check boxes and radio buttons alike. Classes with no
// caption property give "".
QString captionOf(const QObject *o)
{
    if (auto *a = qobject_cast<const QAction *>(o))
        return a->text();
    if (auto *m = qobject_cast<const QMenu *>(o))
        return m->title();
    if (auto *b = qobject_cast<const QAbstractButton *>(o))
        return b->text();
    if (auto *g = qobject_cast<const QGroupBox *>(o))
        return g->title();
    if (auto *l = qobject_cast<const QLabel *>(o))
        return l->text();
    return {};
}

// Only line and text edits have a text here; combo boxes and all other classes give "".
QString textOf(const QObject *o)
{
    if (auto *e = qobject_cast<const QLineEdit *>(o))
        return e->text();
    if (auto *e = qobject_cast<const QTextEdit *>(o))
        return e->toPlainText();
    if (auto *e = qobject_cast<const QPlainTextEdit *>(o))
        return e->toPlainText();
    return {};
}

QString tooltipOf(const QObject *o)
{
    // An action's tool tip defaults to its text; menu items carry only a caption.
    if (qobject_cast<const QAction *>(o))
        return {};
    if (auto *w = qobject_cast<const QWidget *>(o))
        return w->toolTip();
    return {};
}

void collect(QObject *parent, QList<FormControl> &out)
{
    // children() is in creation order, which fixes the order of the template's blocks and of
    // FormControls.
    for (QObject *child : parent->children()) {
        const QString name = child->objectName();
        // `continue` also skips the whole subtree below a "qt_" object.
        if (name.startsWith(u"qt_"_s))
            continue;
        // Another window inside this one is a form of its own (menus are windows too, but belong here).
        if (auto *w = qobject_cast<QWidget *>(child); w && w->isWindow() && !qobject_cast<QMenu *>(w))
            continue;
        // An unnamed object is not listed, but its children are still visited. So a named control
        // inside an unnamed container is still found.
        if (!name.isEmpty())
            out.append({ child, name, ControlIndex(child) });
        collect(child, out);
    }
}

} // namespace

void SetControlIndex(QObject *control, int index)
{
    control->setProperty(kIndexProperty, index);
}

int ControlIndex(const QObject *control)
{
    const QVariant v = control->property(kIndexProperty);
    // Without the property the control counts as not part of an array (-1).
    return v.isValid() ? v.toInt() : -1;
}

void SetControlTag(QObject *control, const QString &tag)
{
    control->setProperty(kTagProperty, tag);
}

QString ControlTag(const QObject *control)
{
    // A missing property gives an invalid QVariant, which reads as "".
    return control->property(kTagProperty).toString();
}

void SetControlKind(QObject *control, ControlKind kind)
{
    control->setProperty(kKindProperty, static_cast<int>(kind));
}

ControlKind KindOfControl(const QObject *control)
{
    const QVariant v = control->property(kKindProperty);
    // A kind set with SetControlKind wins; otherwise the kind follows from the Qt class.
    return v.isValid() ? static_cast<ControlKind>(v.toInt()) : kindOfClass(control);
}

QList<FormControl> FormControls(QWidget *form)
{
    QList<FormControl> out;
    // A null form gives an empty list.
    if (form)
        collect(form, out);
    return out;
}

FormTexts DescribeForm(QWidget *form)
{
    FormTexts texts;
    // A null form gives a FormTexts with every field empty and no controls.
    if (!form)
        return texts;
    texts.name = form->objectName();
    // The window title is the form's caption, and its tag is read the same way as a control's.
    texts.caption = form->windowTitle();
    texts.tag = ControlTag(form);
    QSet<QPair<QString, int>> seen;
    for (const FormControl &c : FormControls(form)) {
        // A menu and its own action may share a name; the template lists a control once.
        if (seen.contains({ c.name, c.index }))
            continue;
        seen.insert({ c.name, c.index });
        // The first object met with a given name and index supplies the texts. With a menu and its
        // action both named "mnuFile", the one earlier in children() order is described.
        ControlTexts t;
        t.name = c.name;
        t.index = c.index;
        t.kind = KindOfControl(c.object);
        t.caption = captionOf(c.object);
        t.text = textOf(c.object);
        t.tooltip = tooltipOf(c.object);
        t.tag = ControlTag(c.object);
        texts.controls.append(t);
    }
    return texts;
}

} // namespace qk
