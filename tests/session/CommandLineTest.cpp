/*
 * Table-driven tests for ParseCommandLine, which reads both slash options such as "/t:value" and
 * double-dash options into a CommandLine. Each Case gives the arguments, a function that turns a
 * default CommandLine into the expected one, and the number of warnings. FillsTheFields compares
 * the fields one by one, so a mismatch names the field. Further tests cover the help, version and
 * template switches and MainWindowTitle.
 */
#include "session/CommandLine.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

struct Case
{
    const char *what;
    QStringList args;
    // Turns a default command line into the expected one.
    void (*expect)(CommandLine &);
    // Defaults to zero, so only the cases meant to warn set it.
    int warnings = 0;
};

class CommandLineCases : public ::testing::TestWithParam<Case>
{
};

TEST_P(CommandLineCases, FillsTheFields)
{
    const Case &c = GetParam();
    // Labels failures with the case's description, since the generated test names are only
    // indices.
    SCOPED_TRACE(c.what);
    const CommandLine line = ParseCommandLine(c.args);
    CommandLine want;
    // Starting from a default CommandLine means any field a case leaves unset must keep its
    // default.
    c.expect(want);
    EXPECT_EQ(line.LanguageOverride, want.LanguageOverride);
    EXPECT_EQ(line.TitleOverride, want.TitleOverride);
    EXPECT_EQ(line.SettingsFileName, want.SettingsFileName);
    EXPECT_EQ(line.ExchangeLogPath, want.ExchangeLogPath);
    EXPECT_EQ(line.AdminMode, want.AdminMode);
    EXPECT_EQ(line.ServiceMode, want.ServiceMode);
    EXPECT_EQ(line.screenshotPath, want.screenshotPath);
    EXPECT_EQ(line.showWindow, want.showWindow);
    EXPECT_EQ(line.warnings.size(), c.warnings) << line.warnings.join(u'\n').toStdString();
}

void nothing(CommandLine &) { }

const Case kCases[] = {
    { "nothing", {}, nothing },
    { "user mode with a quoted log path", { u"/u"_s, u"/p:\"/var/log/my exchange.txt\""_s },
        [](CommandLine &e) {
            // "/u" clears AdminMode even though it carries no value.
            e.AdminMode = 0;
            // The surrounding quotes are removed from a slash value, and the space inside them is
            // kept.
            e.ExchangeLogPath = u"/var/log/my exchange.txt"_s;
        } },
    { "quote rule drops the text after the last quote", { u"/p:\"/tmp/a b\"rest"_s },
        [](CommandLine &e) { e.ExchangeLogPath = u"/tmp/a b"_s; } },
    { "letters in any case", { u"/U"_s, u"/M"_s, u"/L:en"_s },
        [](CommandLine &e) {
            // "/U", "/M" and "/L" match their lowercase forms, and "/M" turns on ServiceMode.
            e.AdminMode = 0;
            e.ServiceMode = true;
            e.LanguageOverride = u"en"_s;
        } },
    { "unknown letter is ignored", { u"/x:1"_s, u"/zzz"_s }, nothing },
    { "value may hold slashes and colons", { u"/i:/home/op/a:b/q.ini"_s },
        [](CommandLine &e) { e.SettingsFileName = u"/home/op/a:b/q.ini"_s; } },
    { "value and letter are trimmed", { u"/ t : Hall "_s },
        [](CommandLine &e) { e.TitleOverride = u"Hall"_s; } },
    { "value runs on over plain words", { u"/t:Hall"_s, u"2"_s, u"/u"_s },
        [](CommandLine &e) {
            // Plain words after a slash option join its value with one space until the next option
            // starts, so "/t:Hall" followed by "2" gives "Hall 2".
            e.TitleOverride = u"Hall 2"_s;
            // The "/u" that ends the run is still applied as its own option.
            e.AdminMode = 0;
        } },
    { "later occurrence wins", { u"/l:DE"_s, u"--lang"_s, u"EN"_s },
        [](CommandLine &e) { e.LanguageOverride = u"EN"_s; } },
    { "empty title value", { u"/t:"_s }, nothing },
    { "value of a flag is ignored", { u"/u:0"_s }, [](CommandLine &e) { e.AdminMode = 0; } },
    { "linux spellings",
        { u"--lang"_s, u"EN"_s, u"--title"_s, u"Desk"_s, u"--settings"_s, u"/tmp/s.ini"_s, u"--log"_s,
            u"/tmp/x.log"_s, u"--user"_s, u"--service"_s, u"--screenshot"_s, u"/tmp/w.png"_s, u"--show"_s,
            u"settings:outputs"_s },
        [](CommandLine &e) {
            // Each double-dash option takes the next argument as its value, except for the two
            // that take none.
            e.LanguageOverride = u"EN"_s;
            e.TitleOverride = u"Desk"_s;
            e.SettingsFileName = u"/tmp/s.ini"_s;
            e.ExchangeLogPath = u"/tmp/x.log"_s;
            e.AdminMode = 0;
            e.ServiceMode = true;
            e.screenshotPath = u"/tmp/w.png"_s;
            e.showWindow = u"settings:outputs"_s;
        } },
    { "linux spelling with =", { u"--settings=/tmp/a b.ini"_s },
        [](CommandLine &e) { e.SettingsFileName = u"/tmp/a b.ini"_s; } },
    { "linux value is taken verbatim", { u"--title"_s, u" \"x\" "_s },
        [](CommandLine &e) { e.TitleOverride = u" \"x\" "_s; } },
    { "unknown linux options are ignored", { u"--frobnicate"_s, u"-q"_s }, nothing },
    { "missing linux value warns", { u"--user"_s, u"--lang"_s }, [](CommandLine &e) { e.AdminMode = 0; }, 1 },
    { "bare slash warns", { u"/"_s, u"/:x"_s }, nothing, 2 },
    { "flag with a value warns", { u"--user=1"_s }, nothing, 1 },
    { "stray word warns", { u"hello"_s }, nothing, 1 },
};

// gtest names must be alphanumeric, and the descriptions contain spaces, so cases are named by
// index. Other table rows show that double-dash values are kept verbatim, that "--user" without a
// following value still applies while a "--lang" with no value warns, that a bare "/" or "/:x"
// warns, and that "--user=1" warns and sets nothing.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineCases, ::testing::ValuesIn(kCases),
    [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(CommandLine, ProgramSwitches)
{
    const CommandLine line
        = ParseCommandLine({ u"--help"_s, u"--version"_s, u"--write-language-template"_s });
    EXPECT_TRUE(line.showHelp);
    EXPECT_TRUE(line.showVersion);
    EXPECT_TRUE(line.writeLanguageTemplate);
    EXPECT_TRUE(ParseCommandLine({ u"-h"_s }).showHelp);
    // Only "-h" and "--help" ask for help; "/h" is not recognized.
    EXPECT_FALSE(ParseCommandLine({ u"/h"_s }).showHelp);
}

TEST(CommandLine, WindowTitle)
{
    CommandLine line;
    // The default title starts with a fixed program name and a "v1." version prefix, and an
    // override replaces it entirely.
    EXPECT_TRUE(MainWindowTitle(line).startsWith(u"Quillon Kestrelix v1."_s))
        << MainWindowTitle(line).toStdString();
    line.TitleOverride = u"Зал 2"_s;
    EXPECT_EQ(MainWindowTitle(line), u"Зал 2"_s);
}

} // namespace
} // namespace qk
