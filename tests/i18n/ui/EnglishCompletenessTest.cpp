#include <gtest/gtest.h>

#include "i18n/Language.h"
#include "i18n/LanguageTemplate.h"
#include "i18n/ui/FormRegistry.h"
#include "platform/SerialPortList.h"
#include "session/DeviceSession.h"
#include "settings/ui/SettingsDialog.h"
#include "support/FakeDialogService.h"
#include "support/FakeTransportFactory.h"
#include "support/FakeWaitService.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using namespace qk;
using namespace qk::test;

namespace {

// Every translatable window of the application. A new window is registered here (or, once the
// application builds its own registry, that registry is used instead) so that its texts must
// have English entries.
struct Windows
{
    TempHome home;
    FakeTransportFactory transports;
    FakeWaitService wait;
    SerialPortList ports;
    FakeDialogService dialogs;
    DeviceSession session { { transports, wait, ports }, shippedDataPath(QString()), home.file(u"qk.ini"_s),
        1 };
    FormRegistry registry;

    Windows()
    {
        registry.registerForm(u"frmSETTINGS"_s, [this] {
            return std::make_unique<SettingsDialog>(session, dialogs, shippedDataPath(QString()));
        });
    }
};

} // namespace

TEST(EnglishLanguage, TranslatesEveryTextOfTheTemplate)
{
    Language english;
    english.LoadLanguageFile(shippedDataPath(QString()), u"EN"_s);
    ASSERT_GT(english.LanguageMessages.size(), 1);
    Windows windows;
    EXPECT_EQ(MissingTranslations(english, windows.registry.describeForms()), QStringList());
}
