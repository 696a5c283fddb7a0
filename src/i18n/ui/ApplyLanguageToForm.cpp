/*
 * Copies a language's entries onto a live window. The window's own entry is looked up with the
 * window's object name as both chapter and name, and index -1. Each control from FormControls is
 * looked up by its name and array index. Every non-empty field of a found entry goes to the
 * matching property, chosen by the object's Qt class. Captions and texts lose the CR of CR LF on
 * the way in; tool tips are passed unchanged.
 */
#include "i18n/ui/ApplyLanguageToForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "i18n/Language.h"
#include "i18n/ui/FormControls.h"

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// Language files break lines with CR LF; widgets break them with LF alone.
QString forWidget(const QString &text)
{
    // For example, "a\r\nb" becomes "a\nb"; a lone CR is left alone.
    QString out = text;
    out.replace(u"\r\n"_s, u"\n"_s);
    return out;
}

void setCaption(QObject *o, const QString &caption, bool isForm)
{
    // The window's caption is its window title. The cast is unchecked because only
    // ApplyLanguageToForm passes isForm, and it does so with the form itself.
    if (isForm) {
        static_cast<QWidget *>(o)->setWindowTitle(caption);
    } else if (auto *a = qobject_cast<QAction *>(o)) {
        a->setText(caption);
    } else if (auto *m = qobject_cast<QMenu *>(o)) {
        m->setTitle(caption);
    } else if (auto *b = qobject_cast<QAbstractButton *>(o)) {
        b->setText(caption);
    } else if (auto *g = qobject_cast<QGroupBox *>(o)) {
        g->setTitle(caption);
    } else if (auto *l = qobject_cast<QLabel *>(o)) {
        l->setText(caption);
    }
}

void setTooltip(QObject *o, const QString &tooltip)
{
    // QAction is not a QWidget, so its tool tip has to be set through the action itself.
    if (auto *a = qobject_cast<QAction *>(o))
        a->setToolTip(tooltip);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setToolTip(tooltip);
}

void setText(QObject *o, const QString &text)
{
    if (auto *e = qobject_cast<QLineEdit *>(o))
        e->setText(text);
    else if (auto *e = qobject_cast<QTextEdit *>(o))
        e->setPlainText(text);
    else if (auto *e = qobject_cast<QPlainTextEdit *>(o))
        e->setPlainText(text);
    else if (auto *c = qobject_cast<QComboBox *>(o); c && c->isEditable())
        c->setEditText(text);
}

void applyEntry(
    const Language &language, const QString &chapter, QObject *o, const QString &name, int index, bool isForm)
{
    const LanguageEntry *e = language.findEntry(chapter, name, index);
    if (!e)
        return;
    // Empty fields mean "no translation", so a translator cannot blank a caption or text through
    // the language file.
    if (!e->caption.isEmpty())
        setCaption(o, forWidget(e->caption), isForm);
    if (!e->tooltip.isEmpty())
        setTooltip(o, e->tooltip);
    // The tag is stored on any object whatever its class; IsTemplateControl and DescribeForm read
    // it back.
    if (!e->tag.isEmpty())
        SetControlTag(o, e->tag);
    if (!e->text.isEmpty())
        setText(o, forWidget(e->text));
}

} // namespace

void ApplyLanguageToForm(const Language &language, QWidget *form)
{
    if (!form)
        return;
    const QString chapter = form->objectName();
    // The window is looked up in its own chapter under its own name, with -1 because it is not an
    // array element.
    applyEntry(language, chapter, form, chapter, -1, true);
    for (const FormControl &c : FormControls(form))
        applyEntry(language, chapter, c.object, c.name, c.index, false);
}

} // namespace qk
