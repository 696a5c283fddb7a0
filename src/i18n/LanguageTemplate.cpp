/*
 * Builds the template language file from the forms' current texts and checks a loaded language
 * against those same texts. LanguageTemplateLines walks the forms in LanguageTemplateFormOrder and
 * writes each form's Chapter and Caption. For every control that IsTemplateControl accepts, it
 * writes the keys appendControl chooses by kind, then adds the built-in messages collected through
 * a scratch Language in TemplateMode. WriteLanguageTemplate writes those lines as UTF-8 under the
 * template's name. MissingTranslations uses the same form list and control filter, so it reports
 * only texts of forms and controls the template covers.
 */
#include "i18n/LanguageTemplate.h"

#include <QDir>

#include "Version.h"
#include "base/IniFile.h"
#include "i18n/Language.h"
#include "i18n/LanguageText.h"
#include "i18n/Messages.h"

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// A line of 38 underscores sets each chapter apart.
const QString kSeparator = QString(38, u'_');

// Tooltips and tags are read literally, so a line break in one would cut the file's line.
QString oneLine(const QString &text)
{
    // Each kind of line break becomes one space, so "a\r\nb" gives "a b", not "a  b".
    QString out = text;
    out.replace(u"\r\n"_s, u" "_s);
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

void appendControl(QStringList &lines, const ControlTexts &c)
{
    lines << QString();
    // An array element is written as "Name=<name> <index>", which takeLine splits back into name
    // and index.
    lines << (c.index >= 0 ? u"Name="_s + c.name + u' ' + QString::number(c.index) : u"Name="_s + c.name);
    auto caption = [&] {
        if (!c.caption.isEmpty())
            lines << u"Caption="_s + EscapeLanguageText(c.caption);
    };
    auto text = [&] {
        if (!c.text.isEmpty())
            lines << u"Text="_s + EscapeLanguageText(c.text);
    };
    auto tooltip = [&] {
        if (!c.tooltip.isEmpty())
            lines << u"Tooltip="_s + oneLine(c.tooltip);
    };
    auto tag = [&] {
        if (!c.tag.isEmpty())
            lines << u"Tag="_s + oneLine(c.tag);
    };
    // IsTemplateControl accepts a control only when one of the texts its kind writes here is
    // non-empty, so each written control gets at least one key after its Name line.
    switch (c.kind) {
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::CheckBox:
    case ControlKind::CommandButton:
    case ControlKind::OptionButton:
        caption();
        tooltip();
        tag();
        break;
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
        tooltip();
        tag();
        break;
    case ControlKind::TextBox:
        text();
        tooltip();
        tag();
        break;
    case ControlKind::Image:
        tooltip();
        break;
    case ControlKind::MenuItem:
        caption();
        break;
    case ControlKind::Other:
        break;
    }
}

} // namespace

QStringList LanguageTemplateFormOrder()
{
    // Forms are written and checked in this order; a form not listed here is left out of both.
    return { u"frmMAIN_MDI"_s, u"frmCHANGE_NAMES"_s, u"frmCROSSPOINT"_s, u"frmEDID"_s,
        u"frmIP_BROADCAST_SETUP"_s, u"frmMV"_s, u"frmPERIF"_s, u"frmPRESETSETUP"_s, u"frmSEARCH"_s,
        u"frmSETTINGS"_s, u"frmSHORT"_s, u"frmSWITCH_LOG"_s, u"frmUSERRESO"_s, u"frmVW"_s };
}

bool IsTemplateControl(const ControlTexts &c)
{
    // A menu item counts whenever its caption is non-empty and not "-", even if its name ends in
    // "_" or its tag is "empty".
    if (c.kind == ControlKind::MenuItem)
        return !c.caption.isEmpty() && c.caption != u"-"_s;
    // A trailing "_" in the name or the tag "empty" marks texts that are not translated, such as
    // txtDECODED_ in the EDID dialog.
    if (c.name.endsWith(u'_') || c.tag == u"empty"_s)
        return false;
    switch (c.kind) {
    case ControlKind::Label:
    case ControlKind::Frame:
    case ControlKind::CheckBox:
    case ControlKind::CommandButton:
    case ControlKind::OptionButton:
        return !c.caption.isEmpty() || !c.tooltip.isEmpty() || !c.tag.isEmpty();
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
        return !c.tooltip.isEmpty() || !c.tag.isEmpty();
    case ControlKind::TextBox:
        return !c.tooltip.isEmpty() || !c.text.isEmpty() || !c.tag.isEmpty();
    case ControlKind::Image:
        return !c.tooltip.isEmpty();
    case ControlKind::MenuItem:
    case ControlKind::Other:
        break;
    }
    return false;
}

QStringList LanguageTemplateLines(const QList<FormTexts> &forms)
{
    QStringList lines;
    lines << u";"_s + QString::fromUtf16(kProductName) + u" v"_s + QString::number(kVersionMajor) + u'.'
            + QString::number(kVersionMinor) + u'.' + QString::number(kVersionRevision) + u" language file"_s;
    // The second line holds the Language key that ListLanguages looks for, left empty for the
    // translator to fill.
    lines << u"Language="_s;

    // The outer loop follows the fixed order. Only the first form with each name is written,
    // because the break skips any later ones.
    for (const QString &formName : LanguageTemplateFormOrder()) {
        for (const FormTexts &form : forms) {
            if (form.name != formName)
                continue;
            lines << QString() << kSeparator << u"Chapter="_s + form.name;
            // A form tagged "empty" gets no Caption line, but its translatable controls are still
            // written.
            if (form.tag != u"empty"_s)
                lines << u"Caption="_s + EscapeLanguageText(form.caption);
            lines << QString();
            for (const ControlTexts &control : form.controls) {
                if (IsTemplateControl(control))
                    appendControl(lines, control);
            }
            break;
        }
    }

    // Collect the built-in messages without touching the language or table in use.
    Language collecting;
    collecting.TemplateMode = true;
    Messages scratch;
    // With TemplateMode set, BuildMessages leaves each built-in key and text in
    // collecting.LanguageMessages, which the loop below writes.
    scratch.BuildMessages(collecting);

    lines << QString() << kSeparator << u";Miscellaneous"_s << QString();
    for (qsizetype i = 1; i < collecting.LanguageMessages.size(); ++i) {
        lines << u"Message="_s + collecting.LanguageMessages.at(i).key;
        // Each message becomes a Message line and a Caption line, the pair that takeLine reads
        // back in message mode.
        lines << u"Caption="_s + collecting.LanguageMessages.at(i).text;
    }
    lines << QString() << u";EOF"_s;
    return lines;
}

LanguageTemplateResult WriteLanguageTemplate(const QString &folder, const QList<FormTexts> &forms)
{
    LanguageTemplateResult result;
    // The template's name is the language file name for an empty code.
    result.path = QDir(folder).filePath(LanguageFileName(QString()));
    const QStringList lines = LanguageTemplateLines(forms);

    IniFile file;
    if (!file.OpenIniForWrite(result.path, EncodingMode::Utf8)) {
        // Both failures report the path and the IniFile error, and result.ok stays false.
        result.error = u"cannot create %1 (error %2)"_s.arg(result.path).arg(file.LastError());
        return result;
    }
    for (const QString &line : lines)
        file.WriteIniLine(line);
    // Closing can fail on its own, so only a successful close counts as written.
    if (!file.CloseIni()) {
        result.error = u"cannot write %1 (error %2)"_s.arg(result.path).arg(file.LastError());
        return result;
    }
    result.ok = true;
    return result;
}

QStringList MissingTranslations(const Language &language, const QList<FormTexts> &forms)
{
    QStringList missing;
    const QStringList order = LanguageTemplateFormOrder();
    for (const FormTexts &form : forms) {
        // Forms outside the template order are not checked.
        if (!order.contains(form.name))
            continue;
        // The form's own entry is looked up under the form name with index -1, the way a Chapter
        // line stores it.
        if (form.tag != u"empty"_s && !form.caption.isEmpty()) {
            const LanguageEntry *e = language.findEntry(form.name, form.name, -1);
            if (!e || e->caption.isEmpty())
                missing << form.name + u" caption"_s;
        }
        for (const ControlTexts &c : form.controls) {
            if (!IsTemplateControl(c))
                continue;
            // Ids read like "frmEDID.cmdREAD" or, for an array element, "frmX.optA 2".
            const QString id
                = form.name + u'.' + c.name + (c.index >= 0 ? u' ' + QString::number(c.index) : QString());
            const LanguageEntry *e = language.findEntry(form.name, c.name, c.index);
            // A control with no entry at all is listed once, without naming which of its texts are
            // missing.
            if (!e) {
                missing << id;
                continue;
            }
            const bool menu = c.kind == ControlKind::MenuItem;
            const bool captioned = menu || c.kind == ControlKind::Label || c.kind == ControlKind::Frame
                || c.kind == ControlKind::CheckBox || c.kind == ControlKind::CommandButton
                || c.kind == ControlKind::OptionButton;
            // A text is reported only when the control has it and the entry lacks it; menu items
            // are checked for their caption only.
            if (captioned && !c.caption.isEmpty() && e->caption.isEmpty())
                missing << id + u" caption"_s;
            if (c.kind == ControlKind::TextBox && !c.text.isEmpty() && e->text.isEmpty())
                missing << id + u" text"_s;
            if (!menu && !c.tooltip.isEmpty() && e->tooltip.isEmpty())
                missing << id + u" tooltip"_s;
        }
    }
    // Every message number from 1 to kCount is checked under its key "MSG(n)".
    for (int n = 1; n <= Messages::kCount; ++n) {
        const QString key = u"MSG("_s + QString::number(n) + u')';
        // The first entry of a key is the one that counts.
        const LanguageMessage *first = nullptr;
        for (qsizetype i = 1; i < language.LanguageMessages.size() && !first; ++i) {
            if (language.LanguageMessages.at(i).key == key)
                first = &language.LanguageMessages.at(i);
        }
        // A message that is absent or empty in the file is reported only when a built-in text
        // exists for it.
        if ((!first || first->text.isEmpty()) && !Messages::builtinText(n).isEmpty())
            missing << key;
    }
    return missing;
}

} // namespace qk
