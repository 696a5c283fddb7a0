/*
 * Provides the text and number helpers shared by the file formats: token cutting, a
 * locale-independent number parser, clamping, hex formatting, IPv4 text, path splitting and escape
 * decoding. LeadingInt is the common route from text to an integer: LeadingNumber reads a double
 * from the text's prefix and RoundHalfEven turns it into an int. The 1-based list helpers keep
 * element 0 as a placeholder, so their searches start at 1 and the indexes they return count from
 * 1. Ipv4Memory keeps the octets of the last normalized address, which FormatIPv4 falls back on.
 */
#include "config/TextHelpers.h"

#include "config/AnsiCodec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace qk {

// ---- tokens ----

QString TrimSpaces(const QString &text)
{
    // Only the space character is removed; tabs stay. When nothing is trimmed, the original is
    // returned.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    if (begin == 0 && end == text.size())
        return text;
    return text.mid(begin, end - begin);
}

// E.g. text ",,a , b" with ",", skipLeading and trim: the leading delimiters are dropped, the
// token is "a" and text becomes "b". When the delimiter is absent, the whole text is the token and
// text becomes empty.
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
    if (skipLeading) {
        qsizetype skip = 0;
        // Whole copies of the delimiter are skipped, so with ", " the text ", , x" loses both
        // leading runs and becomes "x".
        while (QStringView(text).mid(skip).startsWith(delimiter))
            skip += delimiter.size();
        if (skip > 0)
            text.remove(0, skip);
        if (trim)
            text = TrimSpaces(text);
    }
    const qsizetype pos = text.indexOf(delimiter);
    if (pos < 0) {
        QString token = text;
        text.clear();
        return token;
    }
    QString token = text.left(pos);
    text = text.mid(pos + delimiter.size());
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

// Only a text starting with a character from quoteSet changes. A forward search closes at the next
// matching quote, otherwise at the last one: "'ab'c'" gives "ab" or "ab'c".
QString Unquote(const QString &text, const QString &quoteSet, bool searchForward)
{
    if (text.isEmpty() || !quoteSet.contains(text.at(0)))
        return text;
    const QChar quote = text.at(0);
    const qsizetype close = searchForward ? text.indexOf(quote, 1) : text.lastIndexOf(quote);
    // lastIndexOf finds the opening quote itself (0) when no other exists. Without a closing
    // quote, only the opening one is dropped.
    if (close <= 0)
        return text.mid(1);
    return text.mid(1, close - 1);
}

// ---- numbers ----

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
    // Called only for text starting with "&H" or "&O" in any case. Reading stops at the first
    // character that is not a digit of the radix, and the value keeps only its low 32 bits.
    const bool hex = s.at(1).toUpper() == u'H';
    const int radix = hex ? 16 : 8;
    std::uint64_t value = 0;
    int digits = 0;
    for (qsizetype i = 2; i < s.size(); ++i) {
        const int d = hexDigitValue(s.at(i));
        if (d < 0 || d >= radix)
            break;
        value = ((value * radix) + d) & 0xFFFFFFFFull;
        ++digits;
    }
    // E.g. "&HFFFF" has four digits and gives -1, while "&H0FFFF" has five and gives 65535;
    // "&O177777" is 65535, fits 16 bits and gives -1.
    const bool sixteenBit = hex ? digits <= 4 : value <= 0xFFFF;
    if (sixteenBit)
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace

// Blanks are removed first, so "1 2.5e3x" reads as 12500. The result is 0 when no digit stands
// before or after the point, as in "abc" or "-.".
double LeadingNumber(const QString &text)
{
    QString s;
    s.reserve(text.size());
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
    // A "+" is dropped and a "-" kept, since from_chars does not accept a leading "+".
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        if (s.at(i) == u'-')
            number.push_back('-');
        ++i;
    }
    std::string mantissa;
    while (i < s.size() && isDigit(s.at(i)))
        mantissa.push_back(static_cast<char>(s.at(i++).unicode()));
    if (i < s.size() && s.at(i) == u'.') {
        ++i;
        std::string fraction;
        while (i < s.size() && isDigit(s.at(i)))
            fraction.push_back(static_cast<char>(s.at(i++).unicode()));
        // ".5" becomes "0.5". A point with no digits after it is ignored, so "3." reads as 3.
        if (!fraction.empty())
            mantissa += (mantissa.empty() ? "0." : ".") + fraction;
    }
    if (mantissa.empty())
        return 0.0;
    number += mantissa;
    // "D" works like "E", so "1D2" reads as 100. An exponent letter without digits, as in "5E", is
    // dropped.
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
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // Too large gives an infinity of the right sign, too small gives zero.
        const bool negative = number.front() == '-';
        const auto e = number.find('e');
        // A negative exponent means underflow, e.g. "1e-999" gives 0 and "-1e999" gives minus
        // infinity.
        const bool tiny = e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    return value;
}

// NaN gives 0, and values at or beyond the int range saturate. Halves go to the even neighbour:
// 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2 (floor -3 is odd, so -3 + 1).
int RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    const double low = std::floor(value);
    const double rest = value - low;
    double rounded = low;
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

// An out-of-range value goes to the bound it passed, e.g. ClampInt(0, 255, 300) gives 255 and
// ClampInt(0, 255, -1) gives 0.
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

// Maps a signed 16-bit value to 0..65535, e.g. -1 gives 65535.
int Unsigned16(int value)
{
    return value < 0 ? value + 65536 : value;
}

// A non-hex character counts as digit 0, so "1G" gives 16.
int HexToInt(const QString &text)
{
    std::int64_t result = 0;
    for (QChar c : text) {
        const int d = hexDigitValue(c);
        const std::int64_t next = result * 16 + (d < 0 ? 0 : d);
        if (next > std::numeric_limits<std::int32_t>::max())
            continue; // a digit that would overflow is ignored
        result = next;
    }
    return static_cast<int>(result);
}

QString HexPad(qint64 value, int width)
{
    // The value is cut to 32 bits and width only pads: HexPad(10, 2) gives "0A", and HexPad(-1, 2)
    // gives "FFFFFFFF".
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
        // Each character becomes its CharToAnsi code in hex, padded to two digits, followed by the
        // separator, including after the last character.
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

// ---- IPv4 ----

namespace {

QString joinOctets(const int (&octets)[4])
{
    return u"%1.%2.%3.%4"_s.arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}

} // namespace

QString Ipv4Memory::NormalizeIPv4(const QString &text)
{
    QString rest = TrimSpaces(text);
    const QString dot = u"."_s;
    int values[4];
    for (int i = 0; i < 3; ++i)
        values[i] = LeadingInt(TakeToken(rest, dot, true, true));
    values[3] = LeadingInt(rest);
    m_octets[0] = ClampInt(1, 255, values[0]);
    for (int i = 1; i < 4; ++i)
        m_octets[i] = ClampInt(0, 255, values[i]);
    return joinOctets(m_octets);
}

QString Ipv4Memory::FormatIPv4(int a, int b, int c, int d)
{
    const int given[4] = { a, b, c, d };
    int octets[4];
    for (int i = 0; i < 4; ++i) {
        const int v = given[i] == -1 ? m_octets[i] : given[i];
        octets[i] = ClampInt(i == 0 ? 1 : 0, 255, v);
    }
    return joinOctets(octets);
}

// ---- 1-based lists ----

namespace {

// On an empty list a placeholder is added first, so the first value lands at index 1. Returns the
// new element's index.
template<typename T> int appendOne(QList<T> &list, const T &value)
{
    if (list.isEmpty())
        list.append(T {}); // element 0 always exists
    list.append(value);
    return static_cast<int>(list.size() - 1);
}

// Sets from..to (to = -1: up to the current end), growing the list when needed.
template<typename T> void fillRange(QList<T> &list, const T &value, int from, int to)
{
    // E.g. from 3 to 5 on a list of size 2 grows it to size 6, with the new slots
    // default-constructed, and sets 3..5. With to = -1 on an empty list, to becomes -1 and nothing
    // happens.
    if (to == -1)
        to = static_cast<int>(list.size() - 1);
    if (from < 0)
        from = 0;
    if (to < from)
        return;
    if (list.size() < qsizetype(to) + 1)
        list.resize(qsizetype(to) + 1);
    for (int i = from; i <= to; ++i)
        list[i] = value;
}

} // namespace

int AppendText(QStringList &list, const QString &text)
{
    return appendOne(list, text);
}

// The search starts at index 1 so the placeholder never matches; with duplicates, the first
// match's index is returned.
int FindOrAddText(QStringList &list, const QString &text, bool ignoreCase)
{
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = 1; i < list.size(); ++i) {
        if (list.at(i).compare(text, cs) == 0)
            return static_cast<int>(i);
    }
    return AppendText(list, text);
}

int AppendInt(QList<int> &list, int value)
{
    return appendOne(list, value);
}

// Returns from - 1 when the value is not found, e.g. 0 for a search from 1, which FindOrAddInt
// reads as absent.
int FindInt(const QList<int> &list, int value, int from)
{
    for (qsizetype i = from < 0 ? 0 : from; i < list.size(); ++i) {
        if (list.at(i) == value)
            return static_cast<int>(i);
    }
    return from - 1;
}

int FindOrAddInt(QList<int> &list, int value)
{
    const int found = FindInt(list, value, 1);
    return found >= 1 ? found : AppendInt(list, value);
}

void FillInts(QList<int> &list, int value, int from, int to)
{
    fillRange(list, value, from, to);
}

void FillTexts(QStringList &list, const QString &text, int from, int to)
{
    fillRange(list, text, from, to);
}

// Pads with text until the last index is at least n and returns the last index. A list that is
// already long enough is left unchanged.
int ExtendTexts(QStringList &list, int n, const QString &text)
{
    if (list.isEmpty())
        list.append(QString());
    while (list.size() - 1 < n)
        list.append(text);
    return static_cast<int>(list.size() - 1);
}

// to is clamped to the last index. A count of 13 or less is a plain insertion sort. For count 20
// the gap grows 1, 4, 13, 40, then 40 / 9 gives 4, so the passes use gaps 4 and 1.
void SortInts(QList<int> &list, int from, int to)
{
    if (to == -1 || to > list.size() - 1)
        to = static_cast<int>(list.size() - 1);
    if (from < 0)
        from = 0;
    const int count = to - from + 1;
    if (count < 2)
        return;
    // Shell sort over 1, 4, 13, 40, ... (h = 3h + 1).
    int gap = 1;
    if (count > 13) {
        while (gap < count)
            gap = 3 * gap + 1;
        gap /= 9;
    }
    for (; gap > 0; gap /= 3) {
        for (int i = from + gap; i <= to; ++i) {
            const int v = list.at(i);
            int j = i;
            while (j - gap >= from && list.at(j - gap) > v) {
                list[j] = list.at(j - gap);
                j -= gap;
            }
            list[j] = v;
        }
    }
}

// ---- paths ----

QString StripTrailingSlashes(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == u'/')
        --end;
    return path.left(end);
}

// "/a/b.txt" gives "/a"; "/b.txt" gives "/" because an empty folder becomes "/"; "C:x" gives "C:";
// a bare name gives "". Trailing slashes are removed, so "/a//b" gives "/a".
QString FolderOf(const QString &path)
{
    QString folder;
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash >= 0) {
        folder = path.left(slash);
    } else {
        const qsizetype colon = path.indexOf(u':');
        if (colon < 0)
            return {};
        folder = path.left(colon + 1);
    }
    folder = StripTrailingSlashes(folder);
    return folder.isEmpty() ? u"/"_s : folder;
}

// Returns the text after the last "/", else after the first ":", else the whole path.
QString FileNameOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash >= 0)
        return path.mid(slash + 1);
    const qsizetype colon = path.indexOf(u':');
    if (colon >= 0)
        return path.mid(colon + 1);
    return path;
}

QString SplitFolder(QString &path)
{
    const QString folder = FolderOf(path);
    path = FileNameOf(path);
    return folder;
}

QString ExtensionOf(const QString &path)
{
    // Returns the text after the last dot, e.g. "a.tar.gz" gives "gz", and an empty text when
    // there is no dot.
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot < 0 ? QString() : path.mid(dot + 1);
}

// ---- other ----

QString DropRight(const QString &text, int n)
{
    // If n is larger than the length the result is empty; if n is zero or negative the text is
    // unchanged.
    if (n <= 0)
        return text;
    if (text.size() < n)
        return {};
    return text.left(text.size() - n);
}

// Scans for backslashes from left to right and replaces each recognised escape with one character.
// Scanning resumes right after the replacement, so "\\" yields one backslash that is not read
// again. "\x" with two following characters replaces all four with AnsiToChar of their HexToInt
// value. Unrecognised escapes stay in place, and a backslash at the very end stops decoding.
QString DecodeEscapes(const QString &text)
{
    QString s = text;
    qsizetype start = 0;
    for (;;) {
        qsizetype pos = s.indexOf(u'\\', start);
        QChar replacement;
        qsizetype length = 2;
        for (; pos >= 0; pos = s.indexOf(u'\\', pos + 1)) {
            if (pos + 1 >= s.size())
                return s;
            const QChar next = s.at(pos + 1);
            if (next == u'x') {
                // continue moves on to the next backslash, so "\x4" at the end stays as it is.
                if (pos + 3 >= s.size())
                    continue; // "\x" without two characters after it stays as it is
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
        start = pos + 1;
    }
}

// Keeps letters, digits, "-" and "@" judged by their CharToAnsi code, turns spaces and "_" into
// "_", and drops everything else, e.g. "My Box-1!" gives "My_Box-1".
QString CleanInternalName(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const unsigned char a = CharToAnsi(c);
        if (a == ' ' || a == '_')
            out.append(u'_');
        else if (a == '-' || a == '@' || (a >= '0' && a <= '9') || (a >= 'A' && a <= 'Z')
            || (a >= 'a' && a <= 'z'))
            out.append(QChar(char16_t(a)));
    }
    return out;
}

} // namespace qk
