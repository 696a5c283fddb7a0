/*
 * Checks the shipped English language file. The byte level needs a UTF-8 byte-order mark, CR LF
 * line ends only, and a final ";EOF" line. ListLanguages must offer the file as code EN named
 * English. Applying it must replace every built-in message with a different, non-empty text that
 * keeps the same %1/%2 placeholders. The second test writes a small file of its own and pins down
 * which form and message texts MissingTranslations reports, and in which order.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "i18n/Language.h"
#include "i18n/LanguageTemplate.h"
#include "i18n/Messages.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using namespace qk;
using namespace qk::test;

namespace {

// Gathers every "%1" and "%2" and sorts them, so a reworded message may reorder its placeholders
// but not add or drop any; for example, "%2 of %1" gives {"%1", "%2"}.
QStringList placeholders(const QString &text)
{
    QStringList found;
    for (const QRegularExpressionMatch &m : QRegularExpression(u"%[12]"_s).globalMatch(text))
        found << m.captured();
    found.sort();
    return found;
}

} // namespace

TEST(EnglishLanguage, IsListedAndTranslatesEveryMessage)
{
    // An empty name yields the data folder itself.
    const QString folder = shippedDataPath(QString());
    const QByteArray bytes = readBytes(shippedDataPath(u"Quillon_Kestrelix_EN.lng"_s));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The two counts are equal only if every LF is preceded by a CR.
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith(";EOF\r\n"));

    Language language;
    language.ListLanguages(folder);
    // Index 0 of the language lists is an empty placeholder, so a real language is found at an
    // index of 1 or more.
    const int en = language.findCode(u"en"_s);
    ASSERT_GT(en, 0);
    EXPECT_EQ(language.LanguageCodes.at(en), u"EN"_s);
    EXPECT_EQ(language.LanguageNames.at(en), u"English"_s);

    Messages messages;
    QString tongue = u"EN"_s;
    language.ApplyLanguage(messages, tongue, QString(), folder);
    for (int n = 1; n <= Messages::kCount; ++n) {
        EXPECT_NE(messages.text(Msg(n)), Messages::builtinText(n)) << "message " << n;
        EXPECT_FALSE(messages.text(Msg(n)).isEmpty()) << "message " << n;
        // Callers fill the same values into every language.
        EXPECT_EQ(placeholders(messages.text(Msg(n))), placeholders(Messages::builtinText(n)))
            << "message " << n;
    }
    // With no forms passed, only the messages are checked, and none may be reported.
    EXPECT_EQ(MissingTranslations(language, {}), QStringList());
}

TEST(MissingTranslations, NamesEveryTemplateTextWithoutATranslation)
{
    TempHome home;
    // MSG(1) gets an empty caption, which counts as missing; its second Message entry is not used.
    // MSG(2) is never written, and the loop below translates MSG(3) onward.
    QStringList lines = { u";"_s, u"Language=Test"_s, u"Chapter=frmSETTINGS"_s, u"Caption=Settings"_s,
        u"Name=cmdOK"_s, u"Caption=OK"_s, u"Name=lab 0"_s, u"Caption=first"_s, u"Name=txtIP"_s,
        u"Tooltip=Address"_s, u"Message=MSG(1)"_s, u"Caption="_s, u"Message=MSG(1)"_s,
        u"Caption=the second entry does not count"_s };
    for (int n = 3; n <= Messages::kCount; ++n)
        lines << u"Message=MSG(%1)"_s.arg(n) << u"Caption=m"_s;
    ASSERT_TRUE(writeBytes(home.file(u"Quillon_Kestrelix_T.lng"_s), lines.join(u"\r\n"_s).toUtf8()));
    Language language;
    language.LoadLanguageFile(home.path(), u"T"_s);

    auto ctl = [](const QString &name, ControlKind kind, int index, const QString &caption,
                   const QString &tooltip = {}, const QString &text = {}) {
        ControlTexts c;
        c.name = name;
        c.kind = kind;
        c.index = index;
        c.caption = caption;
        c.tooltip = tooltip;
        c.text = text;
        return c;
    };
    // The first two fields are the form's name and caption.
    FormTexts settings { u"frmSETTINGS"_s, u"Настройки"_s, {}, {} };
    // Expected from these controls: cmdOK has its caption but not its tooltip; "lab 0" covers
    // element 0 but not element 1; txtIP has its tooltip but not its text. labNOTE_ and the empty
    // txtIP caption are not reported.
    settings.controls = {
        ctl(u"cmdOK"_s, ControlKind::CommandButton, -1, u"OK"_s, u"Применить"_s),
        ctl(u"lab"_s, ControlKind::Label, 0, u"первый"_s),
        ctl(u"lab"_s, ControlKind::Label, 1, u"второй"_s),
        ctl(u"txtIP"_s, ControlKind::TextBox, -1, QString(), u"Адрес"_s, u"0.0.0.0"_s),
        ctl(u"labNOTE_"_s, ControlKind::Label, -1, u"служебная"_s),
    };
    // The file has no chapter for either form, yet the expected list below reports only
    // frmMAIN_MDI's caption, not frmABOUT's.
    FormTexts main { u"frmMAIN_MDI"_s, u"Главное"_s, {}, {} };
    FormTexts about { u"frmABOUT"_s, u"О программе"_s, {}, {} };

    // Form texts come first, in the order the forms are passed, followed by the messages.
    EXPECT_EQ(MissingTranslations(language, { settings, main, about }),
        (QStringList { u"frmSETTINGS.cmdOK tooltip"_s, u"frmSETTINGS.lab 1"_s, u"frmSETTINGS.txtIP text"_s,
            u"frmMAIN_MDI caption"_s, u"MSG(1)"_s, u"MSG(2)"_s }));
}
