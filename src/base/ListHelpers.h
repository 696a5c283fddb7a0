/*
 * Declares append, find, fill and sort helpers for the 1-based lists; only RemoveAt is defined
 * here, and it removes element i only when i lies within 0..size() - 1.
 */
#pragma once

// Appending, finding, filling and sorting in the 1-based lists of Lists.h.

#include <QList>
#include <QString>
#include <QStringList>

namespace qk {

int AppendText(QStringList &list, const QString &text);
template<typename T> void RemoveAt(QList<T> &list, qsizetype i)
{
    // An index from outside the list is ignored, so removeAt never sees it; index 0 also passes
    // this check.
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

} // namespace qk
