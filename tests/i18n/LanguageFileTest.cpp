/*
 * Exercises Language against files written into a fresh temporary folder. The areas covered are
 * parsing of chapters, controls and messages; first-match entry lookup; ANSI and case-insensitive
 * file names; refusal of codes that leave the folder; the second-line rule for listing; and the
 * choice between the saved language and a command-line language. Each test writes its files
 * through the fixture's put() and then calls LoadLanguageFile, ListLanguages or ApplyLanguage.
 * Index 0 of every loaded list is an unused entry, so an empty load still leaves a size of 1.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "base/AnsiCodec.h"
#include "i18n/Language.h"
#include "i18n/Messages.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;
using namespace qk;
using namespace qk::test;

namespace {

// These three bytes are the UTF-8 byte-order mark.
const QByteArray kBom("\xEF\xBB\xBF");

// A language file as a translator saves it: UTF-8 with a byte-order mark, CR LF.
QByteArray utf8File(const QStringList &lines)
{
    // The last line also ends in CR LF, as in a file saved by an editor.
    return kBom + lines.join(u"\r\n"_s).toUtf8() + "\r\n";
}

// gtest builds a new fixture for every test, so each test gets its own empty folder and a fresh
// Language.
class LanguageFiles : public ::testing::Test
{
protected:
    // A failing ASSERT inside this helper returns only from put(), and the test itself goes on
    // running.
    void put(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(writeBytes(home.file(name), bytes));
    }
    void put(const QString &name, const QStringList &lines) { put(name, utf8File(lines)); }

    TempHome home;
    Language language;
};

} // namespace

TEST_F(LanguageFiles, LoadsChaptersControlsAndMessages)
{
    // The lines cover a caption before any chapter, a blank line and a separator line, and a name
    // with spaces and trailing words. They also include upper-case keys with spaces around "=", a
    // "|" in the Text, Tooltip and Tag fields, message mode, an unknown key, a commented line and
    // a line without "=".
    put(u"Quillon_Kestrelix_EN.lng"_s,
        { u";Quillon Kestrelix v1.0.1 language file"_s, u"Language=English"_s, u"Caption=before any entry"_s,
            u""_s, u"______________________________________"_s, u"Chapter=frmSETTINGS"_s,
            u"Caption=Device settings"_s, u"Name=  lab 3 extra"_s, u"CAPTION = Third"_s, u"Tooltip=a|b\\|c"_s,
            u"Tag=t|1"_s, u"Name=txtIP"_s, u"Text=one|two"_s, u"Message=MSG(5)"_s, u"Caption=On"_s,
            u"Caption=Enabled"_s, u"Tooltip=goes to the last control entry"_s, u"Name=cmdOK"_s,
            u"Caption=OK"_s, u"Message=MSG(\\|7)"_s, u"Chapter=frmMAIN_MDI"_s, u"Caption=Main"_s,
            u"Unknown=ignored"_s, u";Caption=comment"_s, u"no equals sign"_s });
    language.LoadLanguageFile(home.path(), u"EN"_s);

    const QList<LanguageEntry> &e = language.LanguageEntries;
    // Six entries: the unused 0, then the frmSETTINGS chapter, lab, txtIP, cmdOK and the
    // frmMAIN_MDI chapter.
    ASSERT_EQ(e.size(), 6);
    EXPECT_EQ(e[0].caption, u"before any entry"_s); // the unused entry 0
    EXPECT_EQ(e[1].chapter, u"frmSETTINGS"_s);
    // A Chapter line creates an entry whose name is the chapter itself, with index -1.
    EXPECT_EQ(e[1].name, u"frmSETTINGS"_s);
    EXPECT_EQ(e[1].index, -1);
    EXPECT_EQ(e[1].caption, u"Device settings"_s);

    EXPECT_EQ(e[2].chapter, u"frmSETTINGS"_s);
    // The name "  lab 3 extra" is trimmed to "lab" with index 3, and "extra" is dropped.
    EXPECT_EQ(e[2].name, u"lab"_s);
    EXPECT_EQ(e[2].index, 3);
    EXPECT_EQ(e[2].caption, u"Third"_s);
    EXPECT_EQ(e[2].tooltip, u"a|b\\|c"_s); // tool tips and tags are literal
    EXPECT_EQ(e[2].tag, u"t|1"_s);

    EXPECT_EQ(e[3].name, u"txtIP"_s);
    EXPECT_EQ(e[3].index, -1);
    // A "|" in Text becomes CR LF.
    EXPECT_EQ(e[3].text, u"one\r\ntwo"_s);
    // A caption in message mode belongs to the message; other fields still go to the entry.
    EXPECT_EQ(e[3].caption, QString());
    EXPECT_EQ(e[3].tooltip, u"goes to the last control entry"_s);

    EXPECT_EQ(e[4].name, u"cmdOK"_s);
    EXPECT_EQ(e[4].caption, u"OK"_s);
    EXPECT_EQ(e[5].chapter, u"frmMAIN_MDI"_s);
    EXPECT_EQ(e[5].caption, u"Main"_s);

    const QList<LanguageMessage> &m = language.LanguageMessages;
    // Three messages: the unused 0, MSG(5), and MSG(|7), whose "\|" was unescaped in the key. It
    // gets no text because the Chapter line after it ends message mode.
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[1].key, u"MSG(5)"_s);
    EXPECT_EQ(m[1].text, u"Enabled"_s); // a second caption replaces the first
    EXPECT_EQ(m[2].key, u"MSG(|7)"_s);
    EXPECT_EQ(m[2].text, QString());
}

TEST_F(LanguageFiles, FindsTheFirstMatchingEntry)
{
    put(u"Quillon_Kestrelix_EN.lng"_s,
        { u";"_s, u"Language=English"_s, u"Chapter=frmA"_s, u"Name=lab 3"_s, u"Caption=third"_s,
            u"Name=lab"_s, u"Caption=any"_s, u"Name=lab 3"_s, u"Caption=later third"_s, u"Name=opt"_s,
            u"Caption=any opt"_s, u"Name=opt 1"_s, u"Caption=opt one"_s, u"Chapter=frmB"_s, u"Name=lab"_s,
            u"Caption=other form"_s });
    language.LoadLanguageFile(home.path(), u"EN"_s);

    struct Case
    {
        QString chapter, name;
        int index;
        QString caption; // "-" = no entry
    };
    // Lookup returns the first entry that matches in file order. An entry without an index matches
    // any index, so "lab" with index 0 or -1 finds "any". "opt 1" finds "any opt" because the bare
    // "opt" comes first, and "later third" is never returned. Names are case-sensitive, and the
    // chapter's own entry is found by its name with index -1.
    const Case cases[] = {
        { u"frmA"_s, u"lab"_s, 3, u"third"_s },
        { u"frmA"_s, u"lab"_s, 0, u"any"_s },
        { u"frmA"_s, u"lab"_s, -1, u"any"_s },
        { u"frmA"_s, u"opt"_s, 1, u"any opt"_s },
        { u"frmB"_s, u"lab"_s, 3, u"other form"_s },
        { u"frmA"_s, u"LAB"_s, 3, u"-"_s },
        { u"frmC"_s, u"lab"_s, 3, u"-"_s },
        { u"frmA"_s, u"frmA"_s, -1, QString() },
    };
    for (const Case &c : cases) {
        const LanguageEntry *entry = language.findEntry(c.chapter, c.name, c.index);
        if (c.caption == u"-"_s) {
            EXPECT_EQ(entry, nullptr) << c.name.toStdString();
        } else {
            ASSERT_NE(entry, nullptr) << c.name.toStdString();
            EXPECT_EQ(entry->caption, c.caption) << c.name.toStdString() << c.index;
        }
    }

    // An entry for one element does not apply to a control that is not an array element.
    put(u"Quillon_Kestrelix_DE.lng"_s,
        { u";"_s, u"Language=Deutsch"_s, u"Chapter=frmA"_s, u"Name=labONE 2"_s, u"Caption=x"_s });
    language.LoadLanguageFile(home.path(), u"DE"_s);
    // Index -1 does not match an entry stored with index 2.
    EXPECT_EQ(language.findEntry(u"frmA"_s, u"labONE"_s, -1), nullptr);
}

TEST_F(LanguageFiles, MessagesFromAFileWithLineBreaksAndFirstEntryWins)
{
    // The duplicate MSG(12) keeps its first text when applied. "MSG( 13)" with a space matches no
    // message, so that message keeps its built-in text. An empty Caption gives an empty text, not
    // the built-in one.
    put(u"Quillon_Kestrelix_EN.lng"_s,
        { u";"_s, u"Language=English"_s, u"Message=MSG(12)"_s, u"Caption=Settings read"_s,
            u"Message=MSG(12)"_s, u"Caption=second one loses"_s, u"Message=MSG( 13)"_s,
            u"Caption=matches nothing"_s, u"Message=MSG(5)"_s, u"Caption=a|b"_s, u"Message=MSG(6)"_s,
            u"Caption=a\\|b"_s, u"Message=MSG(7)"_s, u"Caption="_s });
    Messages messages;
    QString tongue = u"EN"_s;
    language.ApplyLanguage(messages, tongue, QString(), home.path());

    EXPECT_EQ(messages.text(Msg::SettingsRead), u"Settings read"_s);
    EXPECT_EQ(messages.text(Msg::SettingsReadError), Messages::builtinText(Msg::SettingsReadError));
    EXPECT_EQ(messages.text(Msg::On), u"a\r\nb"_s);
    EXPECT_EQ(messages.text(Msg::Off), u"a\r\nb"_s); // the escaped "|" still ends up a line break
    EXPECT_EQ(messages.text(Msg::Connecting), QString());

    // Back to the built-in language: nothing of English is left.
    tongue = u"RU"_s;
    // No RU file exists here, so only the unused entry remains and every message reverts to its
    // built-in text.
    language.ApplyLanguage(messages, tongue, QString(), home.path());
    EXPECT_EQ(language.LanguageEntries.size(), 1);
    EXPECT_EQ(messages.text(Msg::SettingsRead), Messages::builtinText(Msg::SettingsRead));
    EXPECT_EQ(messages.text(Msg::On), Messages::builtinText(Msg::On));
}

TEST_F(LanguageFiles, ReadsAnsiFilesAndFindsFilesInAnyCase)
{
    // StringToAnsi gives bytes without a byte-order mark, and the file name's lower-case "uk" is
    // still found for the code "UK".
    const QByteArray ansi
        = StringToAnsi(u";\r\nLanguage=Русский\r\nChapter=frmA\r\nCaption=Главное окно\r\n"_s);
    put(u"Quillon_Kestrelix_uk.lng"_s, ansi);
    language.LoadLanguageFile(home.path(), u"UK"_s);
    ASSERT_EQ(language.LanguageEntries.size(), 2);
    EXPECT_EQ(language.LanguageEntries[1].caption, u"Главное окно"_s);
}

TEST_F(LanguageFiles, MissingOrOutsideFilesLoadNothing)
{
    QDir(home.path()).mkdir(u"sub"_s);
    QDir(home.path()).mkdir(u"Quillon_Kestrelix_"_s);
    put(u"Quillon_Kestrelix_EN.lng"_s, { u";"_s, u"Language=English"_s, u"Chapter=frmA"_s });
    ASSERT_TRUE(writeBytes(home.file(u"sub/Quillon_Kestrelix_X.lng"_s),
        utf8File({ u";"_s, u"Language=X"_s, u"Chapter=frmA"_s })));

    // The folder named like the prefix, and the file inside sub, must not disturb the EN load.
    language.LoadLanguageFile(home.path(), u"EN"_s);
    ASSERT_EQ(language.LanguageEntries.size(), 2);
    // With no FR file, both lists shrink back to the unused entry alone.
    language.LoadLanguageFile(home.path(), u"FR"_s);
    EXPECT_EQ(language.LanguageEntries.size(), 1);
    EXPECT_EQ(language.LanguageMessages.size(), 1);
    // A code never walks out of the language folder.
    language.LoadLanguageFile(home.file(u"sub"_s), u"X"_s);
    EXPECT_EQ(language.LanguageEntries.size(), 2);
    // The same file reached through "/../" in the code loads nothing.
    language.LoadLanguageFile(home.path(), u"/../sub/Quillon_Kestrelix_X"_s);
    EXPECT_EQ(language.LanguageEntries.size(), 1);
}

TEST_F(LanguageFiles, ListsFilesWhoseSecondLineNamesTheLanguage)
{
    // A file is listed only if its second line is a Language key, which is matched in any case and
    // may have spaces around "=". Its first line may hold anything.
    put(u"Quillon_Kestrelix_en.lng"_s, { u";comment"_s, u"Language=English"_s });
    put(u"Quillon_Kestrelix_ES.lng"_s, { u"anything"_s, u"LANGUAGE = Español"_s });
    put(u"Quillon_Kestrelix_DE.lng"_s, { u";"_s, u";"_s, u"Language=Deutsch"_s }); // third line: not offered
    put(u"Quillon_Kestrelix_FR.lng"_s, { u"Language=Français"_s, u"x=y"_s });
    put(u"Quillon_Kestrelix_IT.lng"_s, { u";"_s });
    put(u"Quillon_Kestrelix_.lng"_s, { u";"_s, u"Language="_s }); // the template has no code
    put(u"Quillon_Kestrelix_PL.txt"_s, { u";"_s, u"Language=Polski"_s });
    put(u"Other_EN.lng"_s, { u";"_s, u"Language=Other"_s });
    put(u"Quillon_Kestrelix_ uk .lng"_s, { u";"_s, u"Language=Українська"_s });

    language.ListLanguages(home.path());
    // Listed codes are trimmed and upper-cased, so " uk " becomes "UK". The DE, FR, IT, template,
    // .txt and Other files are all left out.
    EXPECT_EQ(language.LanguageCodes, (QStringList { QString(), u"UK"_s, u"EN"_s, u"ES"_s }));
    EXPECT_EQ(
        language.LanguageNames, (QStringList { QString(), u"Українська"_s, u"English"_s, u"Español"_s }));

    // Listing again starts afresh.
    language.ListLanguages(home.file(u"nothing-here"_s));
    // QStringList(1) holds one empty string, the placeholder at index 0.
    EXPECT_EQ(language.LanguageCodes, QStringList(1));
    EXPECT_EQ(language.LanguageNames, QStringList(1));
}

TEST_F(LanguageFiles, CommandLineLanguageWinsWhenAvailable)
{
    put(u"Quillon_Kestrelix_EN.lng"_s,
        { u";"_s, u"Language=English"_s, u"Message=MSG(2)"_s, u"Caption=Connected"_s });
    put(u"Quillon_Kestrelix_DE.lng"_s,
        { u";"_s, u"Language=Deutsch"_s, u"Message=MSG(2)"_s, u"Caption=Verbunden"_s });
    language.ListLanguages(home.path());
    Messages messages;

    struct Case
    {
        QString saved, override, tongue, message2;
    };
    // The override is matched in any case ("de" gives DE) and wins when its file exists. An
    // unknown or empty override keeps the saved code. RU has no file, so it yields the built-in
    // text, and tongue reports the code actually used.
    const Case cases[] = {
        { u"EN"_s, u"de"_s, u"DE"_s, u"Verbunden"_s },
        { u"EN"_s, u"XX"_s, u"EN"_s, u"Connected"_s },
        { u"EN"_s, QString(), u"EN"_s, u"Connected"_s },
        { u"RU"_s, u"en"_s, u"EN"_s, u"Connected"_s },
        { u"RU"_s, QString(), u"RU"_s, Messages::builtinText(Msg::ConnectionOk) },
    };
    for (const Case &c : cases) {
        QString tongue = c.saved;
        language.ApplyLanguage(messages, tongue, c.override, home.path());
        EXPECT_EQ(tongue, c.tongue) << c.override.toStdString();
        EXPECT_EQ(messages.text(Msg::ConnectionOk), c.message2) << c.override.toStdString();
    }
}
