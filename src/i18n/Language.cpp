/*
 * Finds the language files in a folder, loads one of them into LanguageEntries and
 * LanguageMessages, and looks codes and entries up again. ListLanguages builds the parallel code
 * and name lists. ApplyLanguage resolves a command-line language against them, then
 * LoadLanguageFile, which always starts with beginLoad(), feeds each key=value pair to takeLine.
 * takeLine keeps the current chapter and whether a Message line came last, so each Caption, Text,
 * Tag or Tooltip line attaches to the entry or message started before it. Element 0 of each list
 * is an empty placeholder that the lookups skip.
 */
#include "i18n/Language.h"

#include <QDir>
#include <QFileInfo>

#include "base/FileApi.h"
#include "base/IniFile.h"
#include "base/PathText.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "i18n/LanguageText.h"
#include "i18n/Messages.h"

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// Each language file name starts with this prefix; the rest, up to the extension, is the code.
const QString kFilePrefix = u"Quillon_Kestrelix_"_s;

// The language code a file name stands for ("" for the template and foreign names).
QString codeOfFile(const QString &path)
{
    // Strips the folder, the extension and the prefix, then trims and upper-cases, so
    // "<prefix>de.lng" gives "DE".
    QString base = FileNameOf(path);
    const qsizetype dot = base.lastIndexOf(u'.');
    if (dot >= 0)
        base.truncate(dot);
    return TrimSpaces(base.mid(kFilePrefix.size())).toUpper();
}

// A code names a file inside the language folder, never a path elsewhere.
bool isSafeCode(const QString &code)
{
    return !code.contains(u'/') && !code.contains(u'\\') && !code.contains(QChar(0));
}

// The file of `code` in `folder`: the exact name, else a listed file whose code matches in
// any case (file names here are case-sensitive, codes are not). "" when there is none.
QString languageFilePath(const QString &folder, const QString &code)
{
    // The exact file name is tried first; the listing is searched only when that name is not a
    // file.
    const QString exact = QDir(folder).filePath(LanguageFileName(code));
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList files = ListFiles(folder, kFilePrefix + u"*.lng"_s);
    for (qsizetype i = 1; i < files.size(); ++i) {
        if (QString::compare(FileNameOf(files.at(i)), LanguageFileName(code), Qt::CaseInsensitive) == 0)
            return files.at(i);
    }
    return {};
}

} // namespace

// Each list starts with one empty element, so real items begin at index 1 and 0 can mean "none".
Language::Language()
    : LanguageCodes(1)
    , LanguageNames(1)
    , LanguageEntries(1)
    , LanguageMessages(1)
{ }

void Language::ListLanguages(const QString &folder)
{
    // Resets to the single placeholder, so calling this again does not list the languages twice.
    LanguageCodes = QStringList(1);
    LanguageNames = QStringList(1);
    const QStringList files = ListFiles(folder, kFilePrefix + u"*.lng"_s);
    for (qsizetype i = 1; i < files.size(); ++i) {
        IniFile file;
        file.OpenIniForRead(files.at(i), EncodingMode::Auto);
        // Two pairs are read, and only the second one's key and value are kept. A file whose key
        // there is not "language" (in any case) is not offered.
        file.ReadIniPair();
        file.ReadIniPair();
        const QString key = file.LastKey().toLower();
        const QString name = file.LastValue();
        file.CloseIni();
        if (key != u"language"_s)
            continue;
        const QString code = codeOfFile(files.at(i));
        // A file whose name gives no code, such as the template, is left out.
        if (code.isEmpty())
            continue;
        LanguageCodes.append(code);
        LanguageNames.append(name);
    }
}

void Language::beginLoad()
{
    TemplateMode = false;
    // Entries and messages go back to the placeholder alone, so a file that cannot be found or
    // opened leaves the built-in texts in use everywhere.
    LanguageEntries = QList<LanguageEntry>(1);
    LanguageMessages = QList<LanguageMessage>(1);
    m_messageMode = false;
    m_chapter.clear();
}

void Language::takeLine(const QString &key, const QString &value)
{
    const QString k = key.toLower();
    // Chapter and Name both start a new entry. A Chapter line also becomes the current form, so
    // its entry is the form's own, named after the chapter.
    if (k == u"chapter"_s || k == u"name"_s) {
        if (k == u"chapter"_s)
            m_chapter = value;
        QString rest = value;
        LanguageEntry entry;
        entry.chapter = m_chapter;
        // The first space-separated token is the name and the rest gives the array index:
        // "Name=optA 2" gives index 2, while "Name=optA" gives -1.
        entry.name = TakeToken(rest, u" "_s, true, true);
        entry.index = rest.isEmpty() ? -1 : LeadingInt(rest);
        LanguageEntries.append(entry);
        // Ends message mode, so a later Caption line goes to this entry.
        m_messageMode = false;
    } else if (k == u"caption"_s) {
        // After a Message line, Caption holds that message's text.
        if (m_messageMode)
            LanguageMessages.last().text = UnescapeLanguageText(value);
        else
            LanguageEntries.last().caption = UnescapeLanguageText(value);
    } else if (k == u"text"_s) {
        // Before any Chapter or Name line, these texts land in the placeholder at index 0, which
        // findEntry never reads.
        LanguageEntries.last().text = UnescapeLanguageText(value);
    } else if (k == u"tag"_s) {
        // Tag and tooltip are kept as written, while caption and text are unescaped.
        LanguageEntries.last().tag = value;
    } else if (k == u"tooltip"_s) {
        LanguageEntries.last().tooltip = value;
    } else if (k == u"message"_s) {
        // The value, such as MSG(12), becomes the key; the text stays empty until a Caption line
        // follows.
        LanguageMessages.append({ UnescapeLanguageText(value), QString() });
        m_messageMode = true;
    }
}

void Language::LoadLanguageFile(const QString &folder, const QString &code)
{
    beginLoad();
    // A code that is refused still leaves the load reset by beginLoad.
    if (!isSafeCode(code))
        return;
    const QString path = languageFilePath(folder, code);
    if (path.isEmpty())
        return;
    IniFile file;
    if (!file.OpenIniForRead(path, EncodingMode::Auto))
        return;
    // A pair that ReadIniPair rejects is skipped and does not end the load.
    while (!file.AtEnd()) {
        if (file.ReadIniPair())
            takeLine(file.LastKey(), file.LastValue());
    }
    file.CloseIni();
}

void Language::ApplyLanguage(
    Messages &messages, QString &tongue, const QString &languageOverride, const QString &folder)
{
    // An override that is not listed is ignored and tongue keeps its value. A listed one replaces
    // tongue with the listed spelling, so "de" becomes "DE".
    if (!languageOverride.isEmpty()) {
        if (const int i = findCode(languageOverride); i > 0)
            tongue = LanguageCodes.at(i);
    }
    // The file is loaded and the messages are rebuilt even when there is no override.
    LoadLanguageFile(folder, tongue);
    messages.BuildMessages(*this);
}

int Language::findCode(const QString &code) const
{
    for (qsizetype i = 1; i < LanguageCodes.size(); ++i) {
        if (QString::compare(LanguageCodes.at(i), code, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return 0;
}

const LanguageEntry *Language::findEntry(const QString &chapter, const QString &name, int index) const
{
    for (qsizetype i = 1; i < LanguageEntries.size(); ++i) {
        const LanguageEntry &e = LanguageEntries.at(i);
        // An entry with index -1 matches every element as well as a single control; the first
        // match in file order wins.
        if (e.chapter == chapter && e.name == name && (e.index == -1 || e.index == index))
            return &e;
    }
    return nullptr;
}

} // namespace qk
