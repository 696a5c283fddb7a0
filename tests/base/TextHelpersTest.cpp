/*
 * Pins down the qk text, number, list and path helpers with table-driven cases. Each row feeds one
 * input to a helper and compares the result, and SCOPED_TRACE or a streamed message names the
 * input that failed. The rows fix edge behaviour such as empty input, overflow, rounding ties and
 * the reserved element 0 of the 1-based lists, so a change to a helper that shifts any of these
 * fails here. Only the Ipv4Memory test depends on call order, because that object remembers the
 * last address it normalised.
 */
#include "base/Ipv4Text.h"
#include "base/ListHelpers.h"
#include "base/Lists.h"
#include "base/PathText.h"
#include "base/TextNumbers.h"
#include "base/TextTokens.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;

namespace {

// One row for both PeekToken and TakeToken: the input, the delimiter, the two flags passed through
// unchanged, and the expected results.
struct TokenCase
{
    QString text;
    QString delimiter;
    // When true, leading delimiters are passed over before the token starts, so ",,a, b" yields
    // "a"; with false, ",a,b" yields an empty token.
    bool skip;
    // When true, spaces are stripped from the token and from the rest, so " b" is left as "b";
    // tabs are kept, as the tab row shows.
    bool trim;
    QString token;
    // What TakeToken leaves in its argument after removing the token and the delimiter that ended
    // it.
    QString rest;
};

} // namespace

TEST(TextHelpers, TakeTokenAndPeekToken)
{
    // With an empty delimiter the whole text is the token and nothing is left.
    const TokenCase cases[] = {
        { u",,a, b"_s, u","_s, true, true, u"a"_s, u"b"_s },
        { u"==a=b"_s, u"="_s, true, false, u"a"_s, u"b"_s },
        { u"a"_s, u","_s, true, true, u"a"_s, u""_s },
        { u""_s, u","_s, true, true, u""_s, u""_s },
        { u"    "_s, u","_s, false, true, u""_s, u""_s },
        { u",a,b"_s, u","_s, false, false, u""_s, u"a,b"_s },
        { u"  key = value  "_s, u"="_s, true, true, u"key"_s, u"value"_s },
        { u" a , b "_s, u","_s, false, false, u" a "_s, u" b "_s },
        // Multi-character delimiter, and a skipped prefix followed by spaces.
        { u"--  x--y--z"_s, u"--"_s, true, true, u"x"_s, u"y--z"_s },
        // Tabs are not trimmed.
        { u"\ta\t,b"_s, u","_s, false, true, u"\ta\t"_s, u"b"_s },
        { u"abc"_s, u""_s, true, true, u"abc"_s, u""_s },
    };
    // PeekToken must return the same token without touching its input, and TakeToken must also
    // shorten a copy to the expected rest.
    for (const TokenCase &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(PeekToken(c.text, c.delimiter, c.skip, c.trim), c.token);
        // The rows are const and TakeToken rewrites its argument, so it works on a copy.
        QString text = c.text;
        EXPECT_EQ(TakeToken(text, c.delimiter, c.skip, c.trim), c.token);
        EXPECT_EQ(text, c.rest);
    }
}

TEST(TextHelpers, Unquote)
{
    struct Case
    {
        QString text;
        bool forward;
        QString expected;
    };
    // With forward true the text ends at the first closing quote, so "a"b" gives a; with false it
    // ends at the last one and keeps the inner quote. An unclosed opening quote is still dropped,
    // a lone quote gives empty text, and text that does not start with a quote is returned
    // unchanged even if it ends with one.
    const Case cases[] = {
        { u"\"abc\""_s, true, u"abc"_s },
        { u"\"a\"b\""_s, true, u"a"_s },
        { u"\"a\"b\""_s, false, u"a\"b"_s },
        { u"'x'"_s, false, u"x"_s },
        { u"\"open"_s, true, u"open"_s },
        { u"\""_s, false, u""_s },
        { u"\""_s, true, u""_s },
        { u"plain\""_s, true, u"plain\""_s },
        { u""_s, true, u""_s },
    };
    // Both the double and the single quote count as quote characters here.
    for (const Case &c : cases)
        EXPECT_EQ(Unquote(c.text, u"\"'"_s, c.forward), c.expected) << c.text.toStdString();
}

TEST(TextHelpers, LeadingNumber)
{
    struct Case
    {
        QString text;
        double expected;
    };
    // Whitespace anywhere inside the number is ignored, so " \t\n- 1\t2 .5" reads as -12.5 and "12
    // 34" as 1234. Reading stops at the first character that cannot continue the number, and text
    // that starts with none gives 0. D marks an exponent like E, and an exponent without digits
    // ("4e", "4e+") is ignored. &H and &O values of up to four digits are read as signed 16-bit,
    // so FFFF is -1; five or more digits are read as 32-bit, so 0FFFF is 65535. A sign before &
    // gives 0.
    const Case cases[] = {
        { u"12abc"_s, 12 },
        { u"-3.5"_s, -3.5 },
        { u"&HFF"_s, 255 },
        { u"1e3"_s, 1000 },
        { u"abc"_s, 0 },
        { u""_s, 0 },
        { u"12 34"_s, 1234 },
        { u" \t\n- 1\t2 .5"_s, -12.5 },
        { u"+7"_s, 7 },
        { u".25"_s, 0.25 },
        { u"5."_s, 5 },
        { u"1.5D2"_s, 150 },
        { u"2e-1"_s, 0.2 },
        { u"3E+2x"_s, 300 },
        { u"4e"_s, 4 },
        { u"4e+"_s, 4 },
        { u"1.2.3"_s, 1.2 },
        { u"--1"_s, 0 },
        { u"e5"_s, 0 },
        { u"&hff"_s, 255 },
        { u"&HFFFF"_s, -1 },
        { u"&H8000"_s, -32768 },
        { u"&H7FFF"_s, 32767 },
        { u"&H0FFFF"_s, 65535 },
        { u"&HFFFFFFFF"_s, -1 },
        { u"&H80000000"_s, -2147483648.0 },
        { u"&HFG"_s, 15 },
        { u"&O17"_s, 15 },
        { u"&O177777"_s, -1 },
        { u"&O8"_s, 0 },
        { u"&H"_s, 0 },
        { u"1,5"_s, 1 },
        { u"-&H10"_s, 0 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << c.text.toStdString();
    // An exponent beyond the double range gives infinity, and one far below it gives zero, rather
    // than an error.
    EXPECT_TRUE(std::isinf(LeadingNumber(u"1e999"_s)));
    EXPECT_EQ(LeadingNumber(u"1e-999"_s), 0.0);
}

TEST(TextHelpers, RoundHalfEvenAndLeadingInt)
{
    struct Case
    {
        double value;
        int expected;
    };
    // Ties go to the even neighbour on both sides of zero, values beyond int saturate at its
    // limits, and NaN gives 0.
    const Case cases[] = {
        { 2.5, 2 },
        { 3.5, 4 },
        { -2.5, -2 },
        { -3.5, -4 },
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.4999, 2 },
        { 2.5001, 3 },
        { -0.4, 0 },
        { 1e12, std::numeric_limits<int>::max() },
        { -1e12, std::numeric_limits<int>::min() },
        { std::nan(""), 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
    // LeadingInt rounds LeadingNumber half to even. In " 10.5 dB" the D starts an exponent with no
    // digits, which is ignored, so 10.5 rounds down to 10 while 11.5 rounds up to 12.
    EXPECT_EQ(LeadingInt(u" 10.5 dB"_s), 10);
    EXPECT_EQ(LeadingInt(u"11.5"_s), 12);
}

TEST(TextHelpers, RangeHelpers)
{
    // The arguments are low, high, then the value to clamp.
    EXPECT_EQ(ClampInt(1, 128, 0), 1);
    EXPECT_EQ(ClampInt(1, 128, 500), 128);
    EXPECT_EQ(ClampInt(1, 128, 64), 64);
    // Both ends of the range count as inside.
    EXPECT_TRUE(IsBetween(1, 3, 1));
    EXPECT_TRUE(IsBetween(1, 3, 3));
    EXPECT_FALSE(IsBetween(1, 3, 4));
    int v = 3;
    // AtLeast only ever raises the variable in place; the second call leaves it at 5.
    AtLeast(v, 5);
    EXPECT_EQ(v, 5);
    AtLeast(v, 2);
    EXPECT_EQ(v, 5);
    // A negative value is taken as a 16-bit two's-complement pattern: -1 plus 65536 gives 65535.
    EXPECT_EQ(Unsigned16(-1), 65535);
    EXPECT_EQ(Unsigned16(-32768), 32768);
    EXPECT_EQ(Unsigned16(1234), 1234);
}

TEST(TextHelpers, HexConversions)
{
    struct HexCase
    {
        QString text;
        int expected;
    };
    // Digits are read from the left into an int, and a digit that would overflow it is dropped.
    const HexCase hexCases[] = {
        { u"1g"_s, 16 },
        { u"ff"_s, 255 },
        { u""_s, 0 },
        { u"7FFFFFFF"_s, 0x7FFFFFFF },
        // The eighth digit would overflow and is ignored; the ninth still fits after it.
        { u"FFFFFFFF"_s, 0x0FFFFFFF },
        { u"8000000001"_s, 0x08000000 },
    };
    for (const HexCase &c : hexCases)
        EXPECT_EQ(HexToInt(c.text), c.expected) << c.text.toStdString();

    // The width is a minimum and never truncates (4096 gives four digits).
    EXPECT_EQ(HexPad(10, 2), u"0A"_s);
    EXPECT_EQ(HexPad(255, 4), u"00FF"_s);
    EXPECT_EQ(HexPad(4096, 2), u"1000"_s);
    // Negative values print as their unsigned 32-bit pattern, and padding still applies on top of
    // that, as in the -2 case.
    EXPECT_EQ(HexPad(-1, 2), u"FFFFFFFF"_s);
    EXPECT_EQ(HexPad(-2, 10), u"00FFFFFFFE"_s);
    // A width of 0 still prints one digit.
    EXPECT_EQ(HexPad(0, 0), u"0"_s);

    // Each character becomes two uppercase hex digits followed by the separator, including after
    // the last one.
    EXPECT_EQ(HexDump(u"ABC"_s, u" "_s), u"41 42 43 "_s);
    // A non-ASCII letter is written as its single byte in a one-byte code page, not as its UTF-16
    // code unit.
    EXPECT_EQ(HexDump(u"Я\r"_s, u""_s), u"DF0D"_s);
}

TEST(TextHelpers, FormatTimestamp)
{
    // An invalid QDateTime gives an empty string, not a formatted zero time.
    EXPECT_EQ(FormatTimestamp(QDateTime()), QString());
    const QDateTime t(QDate(2026, 2, 3), QTime(5, 3, 15), Qt::LocalTime);
    // Every field is zero-padded to a fixed width.
    EXPECT_EQ(FormatTimestamp(t), u"2026-02-03 05:03:15"_s);
    EXPECT_EQ(FormatTimestamp(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 9), Qt::LocalTime)),
        u"2026-12-12 23:59:09"_s);
}

TEST(TextHelpers, Ipv4NormalizeAndFormat)
{
    // One object is used for every row, so it ends up remembering the last address normalised
    // below.
    Ipv4Memory ip;
    // Leading zeros are dropped, a missing fourth part becomes 0, each part is clamped to 0..255,
    // and the first part is raised to at least 1. Leading dots are skipped, and trailing text
    // after the fourth part is read with it as a number, so "1.5" rounds to 2.
    const std::pair<QString, QString> cases[] = {
        { u"192.168.000.7"_s, u"192.168.0.7"_s },
        { u"300.1.1"_s, u"255.1.1.0"_s },
        { u""_s, u"1.0.0.0"_s },
        { u"10.0.0.1.5"_s, u"10.0.0.2"_s },
        { u" 0.-4.256.9 "_s, u"1.0.255.9"_s },
        { u"..10.20.30.40"_s, u"10.20.30.40"_s },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ip.NormalizeIPv4(text), expected) << text.toStdString();
    // The last normalised address is remembered for -1 arguments.
    EXPECT_EQ(ip.FormatIPv4(-1, -1, 7, -1), u"10.20.7.40"_s);
    // Only -1 recalls a remembered part: here -5 is clamped to 0, 300 to 255 and the first part 0
    // is raised to 1.
    EXPECT_EQ(ip.FormatIPv4(0, 300, -5, 1), u"1.255.0.1"_s);
    // A fresh object remembers the same address that empty input normalises to.
    EXPECT_EQ(Ipv4Memory().FormatIPv4(-1, -1, -1, -1), u"1.0.0.0"_s);
}

TEST(TextHelpers, TextLists)
{
    // MakeTextList1(0) gives a list holding only the reserved, empty element 0, so the first
    // append returns index 1.
    QStringList list = MakeTextList1(0);
    EXPECT_EQ(AppendText(list, u"a"_s), 1);
    EXPECT_EQ(AppendText(list, u"B"_s), 2);
    // With true the match ignores case, so "b" finds "B" at 2; with false nothing matches and "b"
    // is appended at 3.
    EXPECT_EQ(FindOrAddText(list, u"b"_s, true), 2);
    EXPECT_EQ(FindOrAddText(list, u"b"_s, false), 3);
    EXPECT_EQ(list, (QStringList { u""_s, u"a"_s, u"B"_s, u"b"_s }));
    // Element 0 never counts as a match.
    QStringList zero { u"x"_s };
    EXPECT_EQ(FindOrAddText(zero, u"x"_s, false), 1);
    // A list without element 0 gets one before the first append.
    QStringList empty;
    EXPECT_EQ(AppendText(empty, u"a"_s), 1);
    EXPECT_EQ(empty.size(), 2);

    RemoveAt(list, 2);
    EXPECT_EQ(list, (QStringList { u""_s, u"a"_s, u"b"_s }));
    // An index past the end leaves the list unchanged.
    RemoveAt(list, 9);
    EXPECT_EQ(list.size(), 3);

    // Filling from 2 to 4 overwrites existing items and grows the list to reach index 4.
    FillTexts(list, u"z"_s, 2, 4);
    EXPECT_EQ(list, (QStringList { u""_s, u"a"_s, u"z"_s, u"z"_s, u"z"_s }));
    // A last index of -1 means up to the current last element.
    FillTexts(list, u"y"_s, 4, -1);
    EXPECT_EQ(list.last(), u"y"_s);
    // The list grows to index 6 with the filler, and the returned value is the last index. A
    // smaller target leaves the list alone and still returns 6.
    EXPECT_EQ(ExtendTexts(list, 6, u"n"_s), 6);
    EXPECT_EQ(list, (QStringList { u""_s, u"a"_s, u"z"_s, u"z"_s, u"y"_s, u"n"_s, u"n"_s }));
    EXPECT_EQ(ExtendTexts(list, 2, u"q"_s), 6);
}

TEST(TextHelpers, IntLists)
{
    // Element 0 is reserved, so each append returns its 1-based index.
    QList<int> list = MakeList1<int>(0);
    EXPECT_EQ(AppendInt(list, 5), 1);
    EXPECT_EQ(AppendInt(list, 7), 2);
    EXPECT_EQ(AppendInt(list, 5), 3);
    EXPECT_EQ(FindInt(list, 5, 1), 1);
    // The search starts at the given index, so starting at 2 skips the first 5 and finds the one
    // at 3.
    EXPECT_EQ(FindInt(list, 5, 2), 3);
    EXPECT_EQ(FindInt(list, 9, 2), 1); // not found: from - 1
    EXPECT_EQ(FindOrAddInt(list, 7), 2);
    EXPECT_EQ(FindOrAddInt(list, 0), 4); // element 0 is not searched
    // Filling indices 3..5 grows the list to reach index 5.
    FillInts(list, 1, 3, 5);
    EXPECT_EQ(list, (QList<int> { 0, 5, 7, 1, 1, 1 }));
    FillInts(list, 2, 5, -1);
    EXPECT_EQ(list, (QList<int> { 0, 5, 7, 1, 1, 2 }));
}

TEST(TextHelpers, SortInts)
{
    // Sizes on both sides of the point where the sort starts with a wider gap.
    for (int n : { 0, 1, 2, 13, 14, 40, 41, 200 }) {
        QList<int> list { -99 };
        // The sentinel -99 at index 0 must stay in place, which the comparison with std::sort from
        // begin() + 1 checks. The formula spreads values over -50..50, with repeats once n is
        // large.
        for (int i = 0; i < n; ++i)
            list.append((i * 7919 + 13) % 101 - 50);
        QList<int> expected = list;
        std::sort(expected.begin() + 1, expected.end());
        // A last index of -1 sorts through the end of the list.
        SortInts(list, 1, -1);
        EXPECT_EQ(list, expected) << "n = " << n;
    }
    QList<int> partial { 0, 9, 8, 7, 6, 5 };
    // Only indices 2..4 are sorted, and both ends of the range are included.
    SortInts(partial, 2, 4);
    EXPECT_EQ(partial, (QList<int> { 0, 9, 6, 7, 8, 5 }));
}

TEST(TextHelpers, Paths)
{
    struct Case
    {
        QString path;
        QString folder;
        QString name;
        QString extension;
    };
    // FolderOf drops the slashes that end the folder ("a//b" gives "a") but keeps a root "/" and a
    // "c:" prefix. ExtensionOf takes everything after the last dot of the whole path, even across
    // a slash, so "d.e/f" gives "e/f".
    const Case cases[] = {
        { u"/home/u/file.ini"_s, u"/home/u"_s, u"file.ini"_s, u"ini"_s },
        { u"/file.ini"_s, u"/"_s, u"file.ini"_s, u"ini"_s },
        { u"a//b"_s, u"a"_s, u"b"_s, u""_s },
        { u"dir/"_s, u"dir"_s, u""_s, u""_s },
        { u"name"_s, u""_s, u"name"_s, u""_s },
        { u"c:name.x"_s, u"c:"_s, u"name.x"_s, u"x"_s },
        { u"d.e/f"_s, u"d.e"_s, u"f"_s, u"e/f"_s },
        { u"arch.tar.gz"_s, u""_s, u"arch.tar.gz"_s, u"gz"_s },
        { u""_s, u""_s, u""_s, u""_s },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.name);
        EXPECT_EQ(ExtensionOf(c.path), c.extension);
        // SplitFolder returns the folder and leaves only the file name in its argument.
        QString path = c.path;
        EXPECT_EQ(SplitFolder(path), c.folder);
        EXPECT_EQ(path, c.name);
    }
    EXPECT_EQ(StripTrailingSlashes(u"/a/b///"_s), u"/a/b"_s);
    // Unlike FolderOf, a root slash is stripped to empty text.
    EXPECT_EQ(StripTrailingSlashes(u"/"_s), u""_s);
}

TEST(TextHelpers, DropRight)
{
    EXPECT_EQ(DropRight(u"abcd"_s, 1), u"abc"_s);
    EXPECT_EQ(DropRight(u"abcd"_s, 4), u""_s);
    // Dropping more characters than the text holds gives empty text.
    EXPECT_EQ(DropRight(u"ab"_s, 3), u""_s);
    EXPECT_EQ(DropRight(u"ab"_s, 0), u"ab"_s);
}

TEST(TextHelpers, DecodeEscapes)
{
    // One pass from left to right: a double backslash becomes one backslash that cannot start a
    // new escape. \xHH gives the character for that byte in a one-byte code page, invalid hex
    // digits give the NUL character, and unknown escapes or a trailing backslash are kept as they
    // are.
    const std::pair<QString, QString> cases[] = {
        { u"a\\\\x41"_s, u"a\\x41"_s },
        { u"\\x41\\x42"_s, u"AB"_s },
        { u"\\\"word\\\""_s, u"!word!"_s },
        { u"\\x21\\x0D"_s, u"!\r"_s },
        { u"\\t\\n\\r"_s, u"\t\n\r"_s },
        { u"\\xzz"_s, QString(QChar(u'\0')) },
        { u"\\xC0"_s, u"А"_s },
        { u"\\q \\"_s, u"\\q \\"_s },
        // A "\x" with fewer than two characters after it stays as it is.
        { u"ab\\x"_s, u"ab\\x"_s },
        { u"ab\\x4"_s, u"ab\\x4"_s },
        { u"\\n\\x"_s, u"\n\\x"_s },
        // The decoded backslash does not start an escape with the next character.
        { u"\\\\n"_s, u"\\n"_s },
        { u"\\\\\\n"_s, u"\\\n"_s },
        { u""_s, u""_s },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(DecodeEscapes(text), expected) << text.toStdString();
}

TEST(TextHelpers, CleanInternalName)
{
    // Each space becomes an underscore, and '#' is dropped.
    EXPECT_EQ(CleanInternalName(u"My Device#1"_s), u"My_Device1"_s);
    // '-', '_' and '@' are kept, letters outside ASCII and the tab are dropped, and the two spaces
    // give the two underscores.
    EXPECT_EQ(CleanInternalName(u"a-b_c@9 Привет é\t"_s), u"a-b_c@9__"_s);
}

TEST(TextHelpers, DropControlCharactersKeepsPrintableText)
{
    // CR, LF, tab and 0x01 are removed, while printable non-ASCII characters and spaces stay.
    EXPECT_EQ(DropControlCharacters(u"Зал\r\n1\t«A»\x01 é"_s), u"Зал1«A» é"_s);
    // A null string comes back null.
    EXPECT_EQ(DropControlCharacters(QString()), QString());
}
