#pragma once

#include <QString>

namespace qk {

// The texts a language file gives one control (or the form itself) of one form.
struct LanguageEntry
{
    QString chapter; // form name
    QString name; // control name, or the form name for the form's own entry
    QString caption;
    QString text;
    QString tag;
    QString tooltip;
    int index = -1; // element of a control array; -1 = every element and a single control
};

} // namespace qk
