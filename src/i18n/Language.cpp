#include "i18n/Language.h"

namespace qk {

Language::Language()
    : LanguageCodes(1), LanguageNames(1), LanguageEntries(1), LanguageMessages(1)
{
}

}  // namespace qk
