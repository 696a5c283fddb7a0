/*
 * Turns text into numbers and numbers into text. LeadingNumber reads the numeric prefix of a text
 * without the locale, including &H and &O forms, and LeadingInt rounds it half to even. The file
 * also holds clamps, hexadecimal parsing and padding, a hex dump of a text's character codes, and
 * a local time stamp.
 */
#include "base/TextNumbers.h"

#include "base/AnsiCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// "&H..." / "&O..." after blanks were removed. Four hex digits or fewer (or an octal value
// that fits in 16 bits) is a signed 16-bit number, anything longer a signed 32-bit one.
double prefixedNumber(const QString &s)
{
    const bool hex = s.at(1).toUpper() == u'H';
    const int radix = hex ? 16 : 8;
    std::uint64_t value = 0;
    int digits = 0;
    for (qsizetype i = 2; i < s.size(); ++i) {
        const int d = hexDigitValue(s.at(i));
        // Digits stop at the first character that is not a digit of the radix, so "&H" alone gives
        // 0.
        if (d < 0 || d >= radix)
            break;
        // Only the low 32 bits are kept, so a longer input wraps instead of overflowing.
        value = ((value * radix) + d) & 0xFFFFFFFFull;
        ++digits;
    }
    // "&HFFFF" has four digits and gives -1, while "&H0FFFF" has five and gives 65535. For octal
    // the value decides: "&O177777" is 0xFFFF and gives -1.
    const bool sixteenBit = hex ? digits <= 4 : value <= 0xFFFF;
    if (sixteenBit)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

double LeadingNumber(const QString &text)
{
    QString s;
    s.reserve(text.size());
    // Blanks are dropped before parsing, so "1 2.5" reads as 12.5.
    for (QChar c : text) {
        if (!isBlank(c))
            s.append(c);
    }
    if (s.size() >= 2 && s.at(0) == u'&' && (s.at(1).toUpper() == u'H' || s.at(1).toUpper() == u'O'))
        return prefixedNumber(s);

    // Rebuild the numeric prefix as plain ASCII and let the C++ library convert it,
    // which never depends on the locale.
    std::string number;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        if (s.at(i) == u'-')
            number.push_back('-');
        ++i;
    }
    std::string mantissa;
    while (i < s.size() && isDigit(s.at(i)))
        mantissa.push_back(static_cast<char>(s.at(i++).unicode()));
    // ".5" becomes "0.5". "5." keeps just "5", because an empty fraction adds nothing.
    if (i < s.size() && s.at(i) == u'.') {
        ++i;
        std::string fraction;
        while (i < s.size() && isDigit(s.at(i)))
            fraction.push_back(static_cast<char>(s.at(i++).unicode()));
        if (!fraction.empty())
            mantissa += (mantissa.empty() ? "0." : ".") + fraction;
    }
    // No digits before or after the point, as in "-" or "abc", gives 0.
    if (mantissa.empty())
        return 0.0;
    number += mantissa;
    // "D" is taken as an exponent letter like "E". An exponent with no digits, as in "2E" or
    // "2E+", is left out, so the result is 2.
    if (i < s.size() && (s.at(i).toUpper() == u'E' || s.at(i).toUpper() == u'D')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
            exponent.push_back(static_cast<char>(s.at(j++).unicode()));
        const qsizetype firstDigit = j;
        while (j < s.size() && isDigit(s.at(j)))
            exponent.push_back(static_cast<char>(s.at(j++).unicode()));
        if (j > firstDigit)
            number += exponent;
    }
    double value = 0.0;
    // The ASCII text is built only from accepted characters, so anything after the prefix
    // ("12abc") never reaches from_chars.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    // On this error from_chars leaves `value` untouched, so the sign and the exponent's sign are
    // read from the built text instead.
    if (error == std::errc::result_out_of_range) {
        // Too large gives an infinity of the right sign, too small gives zero.
        const bool negative = number.front() == '-';
        const auto e = number.find('e');
        const bool tiny = e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return value;
}

int RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    // Values at or beyond the int range, infinities included, saturate instead of overflowing in
    // the cast below.
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    const double low = std::floor(value);
    const double rest = value - low;
    double rounded = low;
    // 2.5 has low 2 and gives 2, and 3.5 gives 4. For -2.5, low is -3 and fmod(-3, 2) is -1, so
    // the result is -2.
    if (rest > 0.5)
        rounded = low + 1.0;
    else if (rest == 0.5)
        rounded = std::fmod(low, 2.0) == 0.0 ? low : low + 1.0;
    return static_cast<int>(rounded);
}

int LeadingInt(const QString &text)
{
    return RoundHalfEven(LeadingNumber(text));
}

// The value comes last, after the bounds. A value above `high` gives `high`, and every other value
// outside the range gives `low`.
int ClampInt(int low, int high, int value)
{
    if (low <= value && value <= high)
        return value;
    if (value > high)
        return high;
    return low;
}

bool IsBetween(int low, int high, int value)
{
    return low <= value && value <= high;
}

void AtLeast(int &variable, int floor)
{
    if (variable < floor)
        variable = floor;
}

// Reads a signed 16-bit value as unsigned: -1 gives 65535.
int Unsigned16(int value)
{
    return value < 0 ? value + 65536 : value;
}

int HexToInt(const QString &text)
{
    std::int64_t result = 0;
    for (QChar c : text) {
        const int d = hexDigitValue(c);
        // A character that is not a hex digit counts as digit 0, so "1G" gives 16.
        const std::int64_t next = result * 16 + (d < 0 ? 0 : d);
        // "FFFFFFFFF" keeps 0xFFFFFFF after seven digits. The eighth and ninth F would exceed the
        // int32 maximum and are skipped.
        if (next > std::numeric_limits<std::int32_t>::max())
            continue; // a digit that would overflow is ignored
        result = next;
    }
    return static_cast<int>(result);
}

QString HexPad(qint64 value, int width)
{
    // The cast to quint32 prints a negative value as its 32-bit pattern, so -1 gives "FFFFFFFF".
    // `width` only pads and never truncates.
    QString text = QString::number(static_cast<quint32>(value), 16).toUpper();
    if (text.size() < width)
        text.prepend(QString(width - text.size(), u'0'));
    return text;
}

QString HexDump(const QString &text, const QString &separator)
{
    QString out;
    out.reserve(text.size() * (2 + separator.size()));
    for (QChar c : text) {
        // Each character's code from CharToAnsi is printed as two or more hex digits. The
        // separator follows every character, the last one too.
        out += HexPad(CharToAnsi(c), 2);
        out += separator;
    }
    return out;
}

QString FormatTimestamp(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return {};
    return dateTime.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

} // namespace qk
