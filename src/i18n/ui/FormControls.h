#pragma once

// How a window's controls are found for translation. A window names itself after its
// form (setObjectName("frmSETTINGS")) and each control after its role ("cmdOK"). An
// element of a control array shares its name with the other elements and carries its
// index (SetControlIndex). Controls are visited in the window's own object order.

#include <QList>
#include <QString>

#include "i18n/ControlTexts.h"
#include "i18n/FormTexts.h"

class QObject;
class QWidget;

namespace qk {

// Index of a control within its control array (from 0); -1 for a control that is not an array element.
void SetControlIndex(QObject *control, int index);
int ControlIndex(const QObject *control);
// A free text a control carries (a language file may set it; "empty" keeps it out of the template).
void SetControlTag(QObject *control, const QString &tag);
QString ControlTag(const QObject *control);
// Overrides the kind that is otherwise taken from the control's class (for instance Image
// for a label that shows a picture, Other to keep a control out of the template).
void SetControlKind(QObject *control, ControlKind kind);
ControlKind KindOfControl(const QObject *control);

struct FormControl
{
    QObject *object = nullptr;
    QString name;
    int index = -1;
};

// The named controls of `form` in its object order: everything below it, menus included,
// except Qt's own inner parts ("qt_" names) and other windows placed inside it.
QList<FormControl> FormControls(QWidget *form);

// The window's current texts, as the template lists them (each name and index once).
FormTexts DescribeForm(QWidget *form);

} // namespace qk
