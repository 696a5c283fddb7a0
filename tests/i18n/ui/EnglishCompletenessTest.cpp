#include <gtest/gtest.h>

#include "i18n/Language.h"
#include "i18n/LanguageTemplate.h"
#include "i18n/ui/FormRegistry.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using namespace qk;
using namespace qk::test;

namespace {

// Every translatable window of the application. A new window is registered here (or, once the
// application builds its own registry, that registry is used instead) so that its texts must
// have English entries.
FormRegistry translatableWindows()
{
    FormRegistry registry;
    return registry;
}

} // namespace

TEST(EnglishLanguage, TranslatesEveryTextOfTheTemplate)
{
    Language english;
    english.LoadLanguageFile(shippedDataPath(QString()), u"EN"_s);
    ASSERT_GT(english.LanguageMessages.size(), 1);
    EXPECT_EQ(MissingTranslations(english, translatableWindows().describeForms()), QStringList());
}
