#pragma once

// How this code base holds the system's lists.
//
// Every list of the device protocol, the files and the dialogs is 1-based: a
// QList<T> (QStringList for texts) whose element 0 exists and is normally
// unused. The list's *upper bound* is the index of its last element, i.e.
// size() - 1; an "empty" list holds just element 0. Reading outside the range
// gives a default value and writing outside it is ignored, so nothing is ever
// stored out of range. Use these helpers instead of operator[] whenever an
// index comes from a device, a file or the user.

#include <QList>
#include <QStringList>

namespace qk {

template<typename T> QList<T> MakeList1(qsizetype upperBound, const T &fill = T {})
{
    return QList<T>(upperBound < 0 ? 1 : upperBound + 1, fill);
}

inline QStringList MakeTextList1(qsizetype upperBound, const QString &fill = {})
{
    return QStringList(upperBound < 0 ? 1 : upperBound + 1, fill);
}

// Index of the last element (0 for a list that holds only element 0, -1 for a truly empty QList).
template<typename T> qsizetype UpperBound(const QList<T> &list)
{
    return list.size() - 1;
}

template<typename T> bool InRange1(const QList<T> &list, qsizetype i)
{
    return i >= 1 && i < list.size();
}

// Element i, or fallback when i is outside 0..upper bound.
template<typename T> T ListAt(const QList<T> &list, qsizetype i, const T &fallback = T {})
{
    return (i >= 0 && i < list.size()) ? list.at(i) : fallback;
}

// Stores value at i when 0 <= i <= upper bound; returns false (and stores nothing) otherwise.
template<typename T> bool ListSet(QList<T> &list, qsizetype i, const T &value)
{
    if (i < 0 || i >= list.size())
        return false;
    list[i] = value;
    return true;
}

} // namespace qk
