#pragma once

// The current interface language: the languages offered beside the program and
// the entries and message overrides of the language file in use.

#include <QList>
#include <QStringList>

#include "i18n/LanguageEntry.h"
#include "i18n/LanguageMessage.h"

namespace qk {

class Messages;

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

    // Lists the language files of `folder` whose second line is "Language=<name>".
    void ListLanguages(const QString &folder);
    // Replaces the entries and messages by those of the file for `code` in `folder`;
    // a missing file leaves both empty (built-in texts everywhere).
    void LoadLanguageFile(const QString &folder, const QString &code);
    // A language given on the command line wins when it is available (it then becomes
    // `tongue`); loads that language's file and rebuilds the messages. Each window then
    // applies the entries itself.
    void ApplyLanguage(
        Messages &messages, QString &tongue, const QString &languageOverride, const QString &folder);

    // Index in LanguageCodes of `code` (any case), 0 when it is not available.
    int findCode(const QString &code) const;
    // The first entry for `name` (or the form itself) of form `chapter` that applies to
    // array element `index` (-1 for a control that is not an array element); nullptr if none.
    const LanguageEntry *findEntry(const QString &chapter, const QString &name, int index) const;

    // Feeds one key=value line of a language file (key in any case) into the entries
    // and messages being loaded. LoadLanguageFile uses it; it starts a fresh load.
    void beginLoad();
    void takeLine(const QString &key, const QString &value);

private:
    QString m_chapter;
    bool m_messageMode = false;
};

} // namespace qk
