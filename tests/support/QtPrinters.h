/*
 * GoogleTest printers for QString, QStringList and QByteArray, kept in Qt's namespace so that
 * lookup by argument type finds them.
 */
#pragma once

// Readable GoogleTest output for Qt text types (found by argument-dependent lookup).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Prints a list as {"a", "b"}, or as {} when it is empty.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i)
        *os << (i ? ", " : "") << '"' << list.at(i).toStdString() << '"';
    *os << '}';
}
// Writes the bytes as they are, followed by their count, for example "ab" (2 bytes).
inline void PrintTo(const QByteArray &bytes, std::ostream *os)
{
    *os << '"' << bytes.toStdString() << "\" (" << bytes.size() << " bytes)";
}
QT_END_NAMESPACE
