/*
 * Cuts, trims and cleans texts. TakeToken is the tokenizer that PeekToken runs on a copy, and both
 * use TrimSpaces, which removes spaces only. The file also removes quotes, drops a count of
 * trailing characters, decodes backslash escapes, and filters names and user fields.
 */
#include "base/TextTokens.h"

#include "base/AnsiCodec.h"
#include "base/TextNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace qk {

QString TrimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    // Returns the input itself when there is nothing to trim.
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

QString TakeToken(QString &text, const QString &delimiter, bool skipLeading, bool trim)
{
    if (trim)
        text = TrimSpaces(text);
    if (delimiter.isEmpty()) {
        // No delimiter can be found: the whole text is the token.
        QString token = text;
        text.clear();
        return token;
    }
    // With skipLeading, runs of the delimiter at the start are dropped first, so ",,a,b" gives "a"
    // and leaves "b".
    if (skipLeading) {
        qsizetype skip = 0;
        while (QStringView(text).mid(skip).startsWith(delimiter))
            skip += delimiter.size();
        if (skip > 0)
            text.remove(0, skip);
        if (trim)
            text = TrimSpaces(text);
    }
    const qsizetype pos = text.indexOf(delimiter);
    // When the delimiter is not found, the whole rest is the token and `text` ends empty.
    if (pos < 0) {
        QString token = text;
        text.clear();
        return token;
    }
    QString token = text.left(pos);
    text = text.mid(pos + delimiter.size());
    // For "a , b" with delimiter "," and trim, the token is "a" and "b" remains.
    if (trim) {
        token = TrimSpaces(token);
        text = TrimSpaces(text);
    }
    return token;
}

QString PeekToken(const QString &text, const QString &delimiter, bool skipLeading, bool trim)
{
    QString copy = text;
    return TakeToken(copy, delimiter, skipLeading, trim);
}

QString Unquote(const QString &text, const QString &quoteSet, bool searchForward)
{
    if (text.isEmpty() || !quoteSet.contains(text.at(0)))
        return text;
    const QChar quote = text.at(0);
    // For "'ab'c'", a forward search gives "ab" and a backward one gives "ab'c".
    const qsizetype close = searchForward ? text.indexOf(quote, 1) : text.lastIndexOf(quote);
    // When the only quote is the opening one, lastIndexOf finds position 0, and just the opening
    // quote is dropped.
    if (close <= 0)
        return text.mid(1);
    return text.mid(1, close - 1);
}

QString DropRight(const QString &text, int n)
{
    if (n <= 0)
        return text;
    // Asking to drop more characters than the text holds gives an empty text, not a shorter one.
    if (text.size() < n)
        return {};
    return text.left(text.size() - n);
}

QString DecodeEscapes(const QString &text)
{
    QString s = text;
    qsizetype start = 0;
    for (;;) {
        qsizetype pos = s.indexOf(u'\\', start);
        QChar replacement;
        qsizetype length = 2;
        // Walks from backslash to backslash until one starts a known escape. Unknown escapes such
        // as "\q" are left as they are.
        for (; pos >= 0; pos = s.indexOf(u'\\', pos + 1)) {
            // A backslash in the last position cannot start an escape, so decoding stops there.
            if (pos + 1 >= s.size())
                return s;
            const QChar next = s.at(pos + 1);
            if (next == u'x') {
                if (pos + 3 >= s.size())
                    continue; // "\x" without two characters after it stays as it is
                // The two characters after "\x" go through HexToInt, which reads non-hex
                // characters as 0.
                const int code = HexToInt(s.mid(pos + 2, 2));
                replacement = AnsiToChar(static_cast<unsigned char>(code));
                length = 4;
                break;
            }
            if (next == u'\\') {
                replacement = u'\\';
                break;
            }
            if (next == u'"') {
                replacement = u'!';
                break;
            }
            if (next == u't') {
                replacement = u'\t';
                break;
            }
            if (next == u'n') {
                replacement = u'\n';
                break;
            }
            if (next == u'r') {
                replacement = u'\r';
                break;
            }
        }
        if (pos < 0)
            return s;
        s.replace(pos, length, replacement);
        // The search goes on after the inserted character, so "\\n" decodes to a backslash
        // followed by "n", not a line break.
        start = pos + 1;
    }
}

QString CleanInternalName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const unsigned char a = CharToAnsi(c);
        // "My box#1" becomes "My_box1": space and underscore give "_", while "-", "@" and ASCII
        // letters and digits are kept. Every other character is dropped.
        if (a == ' ' || a == '_')
            out.append(u'_');
        else if (a == '-' || a == '@' || (a >= '0' && a <= '9') || (a >= 'A' && a <= 'Z')
            || (a >= 'a' && a <= 'z'))
            out.append(QChar(char16_t(a)));
    }
    return out;
}

QString DropControlCharacters(const QString &text)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // Only characters of category Other_Control are removed, among them tab, LF and CR.
        if (c.category() != QChar::Other_Control)
            clean += c;
    }
    return clean;
}

QString MenuItemText(const QString &name)
{
    return QString(name).replace(u'&', u"&&"_s);
}

} // namespace qk
