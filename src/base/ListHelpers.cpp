/*
 * Helpers for 1-based lists whose element 0 is a placeholder. Appends create that slot on an empty
 * list and return the new index, and the find-or-add searches start at 1. Fill and sort work on
 * inclusive index ranges where to = -1 means the last element.
 */
#include "base/ListHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

template<typename T> int appendOne(QList<T> &list, const T &value)
{
    if (list.isEmpty())
        list.append(T {}); // element 0 always exists
    list.append(value);
    // Example: appending to an empty list gives { {}, value } and returns 1.
    return static_cast<int>(list.size() - 1);
}

// Sets from..to (to = -1: up to the current end), growing the list when needed.
template<typename T> void fillRange(QList<T> &list, const T &value, int from, int to)
{
    if (to == -1)
        to = static_cast<int>(list.size() - 1);
    if (from < 0)
        from = 0;
    if (to < from)
        return;
    // Filling past the end grows the list, and the elements between the old end and from get
    // default values.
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

int FindInt(const QList<int> &list, int value, int from)
{
    for (qsizetype i = from < 0 ? 0 : from; i < list.size(); ++i) {
        if (list.at(i) == value)
            return static_cast<int>(i);
    }
    // Not found gives from - 1, which is 0 for a search from 1; that is why FindOrAddInt tests for
    // >= 1. A negative from still searches from index 0.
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

int ExtendTexts(QStringList &list, int n, const QString &text)
{
    if (list.isEmpty())
        list.append(QString());
    // Returns the last index, which is at least n. A list already long enough is left unchanged.
    while (list.size() - 1 < n)
        list.append(text);
    return static_cast<int>(list.size() - 1);
}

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
    // Example: for 20 elements the gap grows 1, 4, 13, 40, then 40 / 9 = 4, so the passes use gaps
    // 4 and 1. Thirteen or fewer elements get a single gap-1 insertion pass.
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

} // namespace qk
