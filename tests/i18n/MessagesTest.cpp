/*
 * Tests for Messages, the table of message texts indexed by Msg. A default Messages holds the
 * built-in Russian texts. BuildMessages then lays the "MSG(n)" overrides of a Language over those
 * texts, or, in template mode, copies the built-ins into the Language. text() returns the stored
 * text with any given values put into its %1, %2 placeholders.
 */
#include <gtest/gtest.h>

#include "i18n/Language.h"
#include "i18n/Messages.h"

using namespace Qt::StringLiterals;
using namespace qk;

namespace {

// Appends straight to LanguageMessages without reading a file, so duplicate and malformed keys
// reach BuildMessages in the order they were added.
void addOverride(Language &language, const QString &key, const QString &text)
{
    language.LanguageMessages.append({ key, text });
}

} // namespace

TEST(Messages, BuiltinTextsAreTheTable)
{
    // No BuildMessages call has been made, so text() returns the built-in table as it is.
    const Messages messages;
    // First, last, one with placeholders and the pair that shares a text.
    EXPECT_EQ(
        messages.text(Msg::TcpSocketOpenFailed), u"Ошибка открытия сокета TCP (возможно, ресурс занят)"_s);
    EXPECT_EQ(
        messages.text(Msg::ReadingEdidFromOutput), u"Получение данных EDID из прибора, с выхода %1 (%2%)"_s);
    EXPECT_EQ(messages.text(Msg::OutputInUseStartFromAnother), u"Данный выход занят, начините с другого"_s);
    EXPECT_EQ(messages.text(Msg::DeviceFirmware), u"Прошивка прибора"_s);
    // Two different Msg ids whose built-in texts are the same string.
    EXPECT_EQ(messages.text(Msg::NotEnabled), messages.text(Msg::MultiviewerNotEnabled));
    // Byte-exact: "ё" and "й" are single code points, not decomposed.
    EXPECT_EQ(messages.text(Msg::DeleteDeviceData).toUtf8(), QByteArray("Удаление данных о приборе"));
    // Compared as UTF-8 bytes, so a text that looks the same on screen but is stored as other code
    // points fails here.
    EXPECT_EQ(messages.text(Msg::CriticalDeviceSetting).toUtf8(),
        QByteArray("\xD0\xA1\xD0\xB5\xD1\x80\xD1\x8C\xD1\x91\xD0\xB7\xD0\xBD\xD0\xB0\xD1\x8F "
                   "\xD0\xBD\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9\xD0\xBA\xD0\xB0 "
                   "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB1\xD0\xBE\xD1\x80\xD0\xB0"));

    // Counts the non-empty built-in texts over ids 1..kCount; id 0 is not included.
    int filled = 0;
    for (int n = 1; n <= Messages::kCount; ++n)
        filled += messages.text(Msg(n)).isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 138);
    // The storage grows in steps of ten: 139..140 exist and are empty, beyond is nothing.
    EXPECT_EQ(messages.text(Msg(0)), QString());
    // Ids past the last filled one return an empty string rather than failing, both inside the
    // storage (139) and beyond it (141).
    EXPECT_EQ(messages.text(Msg(139)), QString());
    EXPECT_EQ(messages.text(Msg(141)), QString());
}

TEST(Messages, PlaceholdersAreReplacedInOrder)
{
    const Messages messages;
    // Values replace %1 and %2 in argument order; the literal "%" after %2 stays.
    EXPECT_EQ(messages.text(Msg::ReadingEdidFromOutput, u"3"_s, u"45"_s),
        u"Получение данных EDID из прибора, с выхода 3 (45%)"_s);
    EXPECT_EQ(messages.text(Msg::MvWindow, u"2"_s, u"4"_s), u"МВ 2, окно 4"_s);
    // One value leaves "%2" alone; a text without placeholders is used as it is.
    EXPECT_EQ(messages.text(Msg::WindowPositionAndSize, u"1920"_s),
        u"Положение и размер окон на экране (1920 x %2)"_s);
    // An extra value is ignored when the text has no placeholder.
    EXPECT_EQ(messages.text(Msg::ConnectionOk, u"x"_s), messages.text(Msg::ConnectionOk));
}

TEST(Messages, OverridesLineBreaksAndFallback)
{
    // Keys must match "MSG(n)" exactly: the duplicate for 12 and the spaced key for 13 show which
    // entries are skipped.
    Language language;
    addOverride(language, u"MSG(12)"_s, u"Settings read"_s);
    addOverride(language, u"MSG(12)"_s, u"second entry loses"_s);
    addOverride(language, u"MSG( 13)"_s, u"key with a space matches nothing"_s);
    addOverride(language, u"MSG(5)"_s, u"a|b"_s);
    addOverride(language, u"MSG(6)"_s, QString());

    Messages messages;
    // SettingsRead is id 12, SettingsReadError 13, On 5 and Off 6, as the keys above imply.
    messages.BuildMessages(language);
    EXPECT_EQ(messages.text(Msg::SettingsRead), u"Settings read"_s);
    EXPECT_EQ(messages.text(Msg::SettingsReadError), Messages::builtinText(Msg::SettingsReadError));
    // "|" in an override becomes a CRLF line break, as UnescapeLanguageText does.
    EXPECT_EQ(messages.text(Msg::On), u"a\r\nb"_s);
    EXPECT_EQ(messages.text(Msg::Off), QString()); // an empty override empties the message

    // Another language: what it does not define falls back to the built-in text.
    Language other;
    addOverride(other, u"MSG(13)"_s, u"Read error"_s);
    // Rebuilding starts again from the built-ins, so the overrides of the first language do not
    // carry over.
    messages.BuildMessages(other);
    EXPECT_EQ(messages.text(Msg::SettingsRead), Messages::builtinText(Msg::SettingsRead));
    EXPECT_EQ(messages.text(Msg::SettingsReadError), u"Read error"_s);
    EXPECT_EQ(messages.text(Msg::Off), Messages::builtinText(Msg::Off));
}

TEST(Messages, TemplateModeCollectsBuiltinsAndKeepsTheTable)
{
    Language language;
    addOverride(language, u"MSG(2)"_s, u"Link OK"_s);
    Messages messages;
    messages.BuildMessages(language);

    Language collecting;
    collecting.TemplateMode = true;
    // In template mode the Language receives entries and the table built earlier stays unchanged.
    messages.BuildMessages(collecting);
    EXPECT_EQ(messages.text(Msg::ConnectionOk), u"Link OK"_s);
    // One entry comes before the messages, so entry n has key "MSG(n)" for n from 1 to kCount.
    ASSERT_EQ(collecting.LanguageMessages.size(), 1 + Messages::kCount);
    EXPECT_EQ(collecting.LanguageMessages.at(1).key, u"MSG(1)"_s);
    EXPECT_EQ(collecting.LanguageMessages.at(134).key, u"MSG(134)"_s);
    // The collected text is the built-in one, even though the table currently shows an override
    // for another id.
    EXPECT_EQ(collecting.LanguageMessages.at(134).text, Messages::builtinText(Msg::DeviceFirmware));
}
