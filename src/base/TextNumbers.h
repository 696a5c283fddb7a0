#pragma once

// Numbers read from and written as text: the numeric prefix of a text, rounding,
// clamps, hexadecimal and time stamps.

#include <QDateTime>
#include <QString>

namespace qk {

// Numeric prefix: blanks/tabs/LF ignored anywhere, sign, "." decimal point, E/D exponent, &H/&O.
double LeadingNumber(const QString &text);
// Rounds to the nearest integer, halves to even; saturates at the int range.
int RoundHalfEven(double value);
// LeadingNumber followed by RoundHalfEven: how typed and stored texts become integers.
int LeadingInt(const QString &text);
int ClampInt(int low, int high, int value);
bool IsBetween(int low, int high, int value);
void AtLeast(int &variable, int floor);
int Unsigned16(int value);
int HexToInt(const QString &text);
QString HexPad(qint64 value, int width);
QString HexDump(const QString &text, const QString &separator);
QString FormatTimestamp(const QDateTime &dateTime);

} // namespace qk
