#pragma once

// The current interface language: the languages offered beside the program and
// the entries and message overrides of the language file in use.

#include <QList>
#include <QStringList>

#include "i18n/LanguageEntry.h"
#include "i18n/LanguageMessage.h"

namespace qk {

class Language
{
public:
    Language();

    // Available languages, 1-based and parallel: upper-case code and display name.
    QStringList LanguageCodes;
    QStringList LanguageNames;
    // The loaded language file, 1-based, in file order.
    QList<LanguageEntry> LanguageEntries;
    QList<LanguageMessage> LanguageMessages;
    // Set while the template is written: building the messages then collects the built-in texts.
    bool TemplateMode = false;
};

}  // namespace qk
