#pragma once

// The language template: every translatable text of the windows and every built-in
// message, in the layout a translator fills in to make a language file.

#include <QList>
#include <QString>
#include <QStringList>

#include "i18n/FormTexts.h"

namespace qk {

class Language;

// The windows that take part in translation, in the order the template lists them.
QStringList LanguageTemplateFormOrder();

// Whether a control gets a block in the template (its name, tag, kind and texts decide).
bool IsTemplateControl(const ControlTexts &control);

// The template's lines (without line ends). Forms not in LanguageTemplateFormOrder() are
// left out. The message block lists the built-in texts.
QStringList LanguageTemplateLines(const QList<FormTexts> &forms);

struct LanguageTemplateResult
{
    bool ok = false;
    QString path; // the file written (or that could not be written)
    QString error; // why it failed; empty on success
};

// Writes LanguageFileName("") into `folder` (UTF-8 with byte-order mark, CR LF).
LanguageTemplateResult WriteLanguageTemplate(const QString &folder, const QList<FormTexts> &forms);

// What a language lacks against the template of `forms`: "frmX" for a form caption,
// "frmX.name" or "frmX.name 3" plus the field for a control text, "MSG(n)" for a message.
// Empty when every text the template lists has a translation.
QStringList MissingTranslations(const Language &language, const QList<FormTexts> &forms);

} // namespace qk
