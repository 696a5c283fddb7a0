/*
 * Turns the program's arguments into a CommandLine. It accepts three forms: "--name", with its
 * value after "=" or in the next argument; "-h"; and "/x:value", whose value may run on over the
 * plain words that follow. An open slash value lives in open and openValue until closeOpen commits
 * it, when the next option or the end of the arguments arrives. Problems are collected as warnings
 * and never stop the parse. The file also builds the usage text and the window title.
 */
#include "session/CommandLine.h"

#include "Version.h"
#include "base/TextTokens.h"

using namespace Qt::StringLiterals;

namespace qk {

namespace {

enum class Field { None, Language, Title, Settings, Log, Screenshot, Show };

// Maps a field to its member. None gives nullptr, which makes closeOpen store nothing.
QString *fieldOf(CommandLine &line, Field field)
{
    switch (field) {
    case Field::Language:
        return &line.LanguageOverride;
    case Field::Title:
        return &line.TitleOverride;
    case Field::Settings:
        return &line.SettingsFileName;
    case Field::Log:
        return &line.ExchangeLogPath;
    case Field::Screenshot:
        return &line.screenshotPath;
    case Field::Show:
        return &line.showWindow;
    case Field::None:
        break;
    }
    return nullptr;
}

// Only these four letters take a value. The letters u and m are flags handled in the parse loop,
// and screenshot and show have no slash form.
Field slashField(const QString &letter)
{
    if (letter == u"l")
        return Field::Language;
    if (letter == u"t")
        return Field::Title;
    if (letter == u"i")
        return Field::Settings;
    if (letter == u"p")
        return Field::Log;
    return Field::None;
}

// Names arrive already lowercased, so "--LANG" matches "lang".
Field longField(const QString &name)
{
    if (name == u"lang")
        return Field::Language;
    if (name == u"title")
        return Field::Title;
    if (name == u"settings")
        return Field::Settings;
    if (name == u"log")
        return Field::Log;
    if (name == u"screenshot")
        return Field::Screenshot;
    if (name == u"show")
        return Field::Show;
    return Field::None;
}

// Sets a flag option; false when name is no flag option.
bool setLongFlag(CommandLine &line, const QString &name)
{
    // Sets the matching flag, with AdminMode 0 for the end-user flag. An unrecognised name is left
    // unhandled.
    if (name == u"user")
        line.AdminMode = 0;
    else if (name == u"service")
        line.ServiceMode = true;
    else if (name == u"help")
        line.showHelp = true;
    else if (name == u"version")
        line.showVersion = true;
    else if (name == u"write-language-template")
        line.writeLanguageTemplate = true;
    else
        return false;
    return true;
}

} // namespace

CommandLine ParseCommandLine(const QStringList &arguments)
{
    CommandLine line;

    // A "/x:" value runs on over the following plain words, as it would on one command
    // line: /t:Hall 2 gives the title "Hall 2". The quote rule applies to the whole value.
    Field open = Field::None;
    QString openValue;
    // Commits the slash value after TrimSpaces and then Unquote with a double quote, then clears
    // the open state.
    const auto closeOpen = [&] {
        if (QString *target = fieldOf(line, open))
            *target = Unquote(TrimSpaces(openValue), u"\""_s, false);
        open = Field::None;
        openValue.clear();
    };

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);

        // Any "--" argument also ends an open slash value.
        if (arg.startsWith(u"--")) {
            closeOpen();
            QString name = arg.mid(2);
            QString value;
            // Splits at the first "=", so "--log=a=b.txt" gives the name "log" and the value
            // "a=b.txt".
            const qsizetype eq = name.indexOf(u'=');
            const bool inlineValue = eq >= 0;
            if (inlineValue) {
                value = name.mid(eq + 1);
                name = name.left(eq);
            }
            // Only the name is lowercased; the value is kept as typed.
            name = name.toLower();
            const Field field = longField(name);
            if (field != Field::None) {
                if (!inlineValue) {
                    // A value option given as the last argument is skipped with a warning.
                    if (i + 1 >= arguments.size()) {
                        line.warnings << u"option --%1 needs a value; ignored"_s.arg(name);
                        continue;
                    }
                    // The next argument is taken whatever it looks like: "--title --help" sets the
                    // title to "--help". Long values are stored as given, without trimming or
                    // unquoting.
                    value = arguments.at(++i);
                }
                *fieldOf(line, field) = value;
            } else if (inlineValue
                && (name == u"user" || name == u"service" || name == u"help" || name == u"version"
                    || name == u"write-language-template")) {
                // A flag given a value is not set at all.
                line.warnings << u"option --%1 takes no value; ignored"_s.arg(name);
            } else {
                // The result is unused, so unknown long names pass silently.
                setLongFlag(line, name); // unknown options are ignored
            }
            continue;
        }

        // A lone "-" is not treated as an option; it falls through to the plain-word case below.
        if (arg.startsWith(u'-') && arg.size() > 1) {
            closeOpen();
            if (arg == u"-h")
                line.showHelp = true;
            continue; // other short options are unknown
        }

        if (arg.startsWith(u'/')) {
            closeOpen();
            QString body = arg;
            // Splits the option letter off at ":", leaving the value part in body.
            const QString letter = TakeToken(body, u":"_s, false, true);
            QString key = letter;
            // Leading slashes are dropped, so "//t:x" works the same as "/t:x". A bare "/" or
            // "/:x" leaves no letter.
            while (key.startsWith(u'/'))
                key.remove(0, 1);
            key = TrimSpaces(key).toLower();
            if (key.isEmpty()) {
                line.warnings << u"malformed option \"%1\": no option letter; ignored"_s.arg(arg);
                continue;
            }
            const Field field = slashField(key);
            if (field != Field::None) {
                // The value stays open so that following plain words can join it.
                open = field;
                openValue = body;
            } else if (key == u"u") {
                line.AdminMode = 0;
            } else if (key == u"m") {
                line.ServiceMode = true;
            }
            // Any other letter is ignored.
            continue;
        }

        // After "/t:Hall", the word "2" extends the value to "Hall 2". After a flag such as /u,
        // nothing is open, so a plain word is reported as unexpected.
        if (open != Field::None) {
            openValue += u' ' + arg;
            continue;
        }
        line.warnings << u"unexpected argument \"%1\"; ignored"_s.arg(arg);
    }
    // Commits a slash value still open at the end of the arguments.
    closeOpen();
    return line;
}

QString CommandLineUsage(const QString &programName)
{
    // %1 is the program name as passed in.
    return uR"(Usage: %1 [options]

Controls a Quillon matrix switcher.

Options (each also written "/" + letter, with ":" before a value, e.g. /l:EN):
  --lang CODE        /l:CODE   interface language (a Quillon_Kestrelix_CODE.lng beside the program)
  --title TEXT       /t:TEXT   window title instead of the built-in one
  --settings PATH    /i:PATH   settings file to use instead of the default one
  --log PATH         /p:PATH   write the exchange with the device to this file
  --user             /u        end-user mode (what the end user may do is set by the administrator)
  --service          /m        service mode
  --screenshot FILE            start, read the device, save a PNG of the main window and quit
  --show WINDOW                with --screenshot: open this window after the first full read and
                               save its picture instead (WINDOW: see below)
  --write-language-template    write the language template Quillon_Kestrelix_.lng and quit
  --version                    print the version and quit
  --help                       print this text and quit
)"_s.arg(programName);
}

QString MainWindowTitle(const CommandLine &commandLine)
{
    // A non-empty title override wins; otherwise the title is the product name with its version.
    if (!commandLine.TitleOverride.isEmpty())
        return commandLine.TitleOverride;
    return u"%1 v%2.%3"_s.arg(QString::fromUtf16(kProductName)).arg(kVersionMajor).arg(kVersionRevision);
}

} // namespace qk
