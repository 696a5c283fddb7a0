/*
 * Builds language file names, picks one language's part out of a multi-language text, and turns
 * caption and text values between their one-line file form and their multi-line form. Escape then
 * unescape gives back the text, except that every line break (CR LF, lone CR or lone LF) comes
 * back as CR LF.
 */
#include "i18n/LanguageText.h"

using namespace Qt::StringLiterals;

namespace qk {

QString LanguageFileName(const QString &code)
{
    // For example, the code "EN" gives "Quillon_Kestrelix_EN.lng".
    return u"Quillon_Kestrelix_"_s + code + u".lng"_s;
}

QString PickLanguageText(const QString &text, const QString &tongue)
{
    if (tongue.isEmpty())
        return text;
    const QString marker = u"<!--"_s + tongue + u"-->"_s;
    // Worked case: in "<!--RU-->a<!--EN-->b" with tongue "EN", the marker starts at 10 and is 9
    // long, so the text starts at 19 and runs to the end, giving "b". For a tongue with no marker,
    // the start is 0 and the end is the first "<!--", so a text that opens with a marker yields ""
    // and a plain text yields all of itself.
    qsizetype start = text.indexOf(marker);
    start = start < 0 ? 0 : start + marker.size();
    qsizetype end = text.indexOf(u"<!--"_s, start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

QString UnescapeLanguageText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash only escapes a following "|"; any other backslash is copied as it stands.
        if (c == u'\\' && i + 1 < value.size() && value.at(i + 1) == u'|') {
            out += u'|';
            ++i;
        } else if (c == u'|') {
            out += u"\r\n"_s;
        } else {
            out += c;
        }
    }
    return out;
}

QString EscapeLanguageText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'|') {
            out += u"\\|"_s;
        } else if (c == u'\r') {
            out += u'|';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u'|';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace qk
