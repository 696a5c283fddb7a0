/*
 * Tests the single-byte code page conversion in both directions. Every one of the 256 bytes must
 * survive byte to char to byte, sampled bytes must map to fixed characters and back, and whole
 * strings convert with any character outside the code page written as a question mark.
 */
#include "base/AnsiCodec.h"

#include <gtest/gtest.h>

using namespace qk;
using namespace Qt::StringLiterals;

TEST(AnsiCodec, EveryByteRoundTrips)
{
    // Covering all 256 values proves the byte-to-character mapping is one-to-one: if two bytes
    // shared a character, the round trip would fail for one of them.
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(CharToAnsi(AnsiToChar(byte)), byte) << "byte " << b;
    }
}

TEST(AnsiCodec, CodePageSamples)
{
    struct Case
    {
        unsigned char byte;
        char16_t ch;
    };
    const Case cases[] = {
        { 0x41, u'A' },
        { 0x80, u'\u0402' },
        { 0x88, u'\u20AC' },
        { 0x96, u'\u2013' },
        { 0xA8, u'\u0401' },
        { 0xB8, u'\u0451' },
        { 0xB9, u'\u2116' },
        { 0xC0, u'\u0410' },
        { 0xDF, u'\u042F' },
        { 0xE0, u'\u0430' },
        { 0xFF, u'\u044F' },
        { 0xA5, u'\u0490' },
        { 0xB4, u'\u0491' },
        { 0xA0, u'\u00A0' },
    };
    // Each sample is checked in both directions, so a character that decodes correctly but encodes
    // to another byte still fails.
    for (const Case &c : cases) {
        EXPECT_EQ(AnsiToChar(c.byte).unicode(), c.ch) << "byte " << int(c.byte);
        EXPECT_EQ(CharToAnsi(QChar(c.ch)), c.byte) << "char " << int(c.ch);
    }
}

TEST(AnsiCodec, StringsBothWaysAndUnmappableBecomesQuestionMark)
{
    // The comma, space and exclamation mark pass through unchanged, byte for byte.
    EXPECT_EQ(StringToAnsi(u"Привет, Ёж!"_s), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2, \xA8\xE6!"));
    EXPECT_EQ(AnsiToString(QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2")), u"Привет"_s);
    // Latin letters with accents, CJK and a surrogate pair are not in the code page.
    EXPECT_EQ(StringToAnsi(u"é中😀x"_s),
        QByteArray("???"
                   "?x"));
}
