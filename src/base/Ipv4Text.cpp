/*
 * Turns typed text into a dotted IPv4 string and remembers its octets, so later FormatIPv4() calls
 * can fill in parts given as -1. Each octet goes through ClampInt with an upper bound of 255 and a
 * lower bound of 1 for the first octet and 0 for the rest.
 */
#include "base/Ipv4Text.h"

#include "base/TextNumbers.h"
#include "base/TextTokens.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace qk {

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
    // The first three parts come from the text up to each dot, and whatever follows the third dot
    // is the fourth.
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

} // namespace qk
