/*
 * Implements the word-by-word reader over a view. Taking a word advances the view past it and
 * trims the rest, and the number readers turn those words into integers. Decimal words take a fast
 * path, and anything else goes to the general reader.
 */
#include "link/ReplyWords.h"

#include "base/TextNumbers.h"

#include <limits>

namespace qk {

QStringView ReplyWords::take()
{
    const qsizetype space = m_rest.indexOf(u' ');
    if (space < 0) {
        const QStringView word = m_rest;
        m_rest = {};
        return word;
    }
    const QStringView word = m_rest.first(space);
    // Trimming after each space means runs of spaces yield no empty words: "A   B" gives "A", then
    // "B".
    m_rest = trimmed(m_rest.sliced(space + 1));
    return word;
}

int ReplyWords::number(QStringView text)
{
    // Short plain decimal words are by far the most common; everything else goes through
    // the general reader (signs, fractions, exponents, &H, blanks inside).
    if (text.isEmpty())
        return 0;
    // Nine digits reach at most 999,999,999, below the int maximum, so this loop cannot overflow.
    if (text.size() <= 9) {
        int value = 0;
        bool plain = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < u'0' || u > u'9') {
                plain = false;
                break;
            }
            value = value * 10 + (u - u'0');
        }
        if (plain)
            return value;
    }
    return LeadingInt(text.toString());
}

int ReplyWords::hexNumber(QStringView word)
{
    qint64 value = 0;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        // The value never exceeds the int maximum, so value * 16 + 15 fits in qint64. A digit that
        // would push the value past the int maximum is dropped, and later digits are still tried.
        const qint64 next = value * 16 + digit;
        if (next <= std::numeric_limits<int>::max())
            value = next;
    }
    return int(value);
}

QStringView ReplyWords::trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Only spaces are stripped, so tabs stay part of the words.
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

} // namespace qk
