#pragma once

// Pure text and value helpers used by every file format and the device protocol.
// Lists follow the 1-based convention of Lists.h. "Trim" removes spaces only (not tabs).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

// ---- tokens ----
// Cuts the next token off `text` at `delimiter` (non-empty, any length).
QString TakeToken(QString &text, const QString &delimiter, bool skipLeading, bool trim);
// The token TakeToken would return; `text` is unchanged.
QString PeekToken(const QString &text, const QString &delimiter, bool skipLeading, bool trim);
QString Unquote(const QString &text, const QString &quoteSet, bool searchForward);
QString TrimSpaces(const QString &text);

// ---- numbers ----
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

// ---- IPv4: NormalizeIPv4 remembers the octets that FormatIPv4 falls back on ----
class Ipv4Memory
{
public:
    QString NormalizeIPv4(const QString &text);
    // An argument of -1 takes the remembered octet.
    QString FormatIPv4(int a, int b, int c, int d);

private:
    int m_octets[4] = {0, 0, 0, 0};
};

// ---- 1-based lists ----
int AppendText(QStringList &list, const QString &text);
template <typename T>
void RemoveAt(QList<T> &list, qsizetype i)
{
    if (i >= 0 && i < list.size())
        list.removeAt(i);
}
int FindOrAddText(QStringList &list, const QString &text, bool ignoreCase);
int AppendInt(QList<int> &list, int value);
int FindInt(const QList<int> &list, int value, int from);
int FindOrAddInt(QList<int> &list, int value);
void FillInts(QList<int> &list, int value, int from, int to);
void FillTexts(QStringList &list, const QString &text, int from, int to);
int ExtendTexts(QStringList &list, int n, const QString &text);
void SortInts(QList<int> &list, int from, int to);

// ---- paths ("/" is the separator on this platform) ----
QString FolderOf(const QString &path);
QString SplitFolder(QString &path);
QString FileNameOf(const QString &path);
QString ExtensionOf(const QString &path);
QString StripTrailingSlashes(const QString &path);

// ---- other ----
QString DropRight(const QString &text, int n);
QString DecodeEscapes(const QString &text);
QString CleanInternalName(const QString &text);

}  // namespace qk
