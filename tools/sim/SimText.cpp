/*
 * Converts between protocol words and values: ON/OFF flags, unsigned decimals, hexadecimal bytes,
 * error replies and the text after leading words.
 */
#include "SimText.h"

namespace qk::simtext {

using namespace Qt::StringLiterals;

QString onOff(bool on)
{
    return on ? u"ON"_s : u"OFF"_s;
}

bool parseOnOff(const QString &word, bool *ok)
{
    const QString w = word.toUpper();
    *ok = (w == u"ON"_s || w == u"OFF"_s);
    return w == u"ON"_s;
}

int parseNumber(QStringView text)
{
    // Nine digits at most keeps the value below 1,000,000,000, so toInt cannot overflow an int.
    if (text.isEmpty() || text.size() > 9)
        return -1;
    for (const QChar c : text) {
        if (!c.isDigit())
            return -1;
    }
    return text.toInt();
}

QString hexByte(int value)
{
    // Example: 300 keeps its low byte 44 and becomes "2C".
    return u"%1"_s.arg(value & 0xFF, 2, 16, QChar(u'0')).toUpper();
}

int parseHexByte(const QString &word)
{
    if (word.isEmpty() || word.size() > 2)
        return -1;
    bool ok = false;
    const int v = word.toInt(&ok, 16);
    return ok ? v : -1;
}

QString errorReply(const QString &command)
{
    return u"ERR "_s + command;
}

QString restAfterWords(const QString &command, int skip)
{
    QString rest = command;
    // Example: "SET NAME my box" with skip 2 drops "SET", then "NAME", and returns "my box"; a
    // command with too few words yields an empty string.
    for (int i = 0; i < skip; ++i) {
        rest = rest.trimmed();
        const qsizetype space = rest.indexOf(u' ');
        if (space < 0)
            return {};
        rest = rest.mid(space + 1);
    }
    return rest.trimmed();
}

} // namespace qk::simtext
