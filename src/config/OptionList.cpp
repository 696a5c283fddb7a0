/*
 * Builds and queries OptionLists whose item 0 carries the default code. Index 0 also means "not
 * found", so lookups that find nothing fall back to item 0's Key or Label.
 */
#include "config/OptionList.h"

#include "base/TextTokens.h"

namespace qk {

OptionList MakeOptionList(const QString &defaultCode)
{
    return OptionList { OptionItem { QStringLiteral("0"), defaultCode, {} } };
}

int AddOption(OptionList &list, bool reset, const QString &label)
{
    // With `reset` the new item becomes item 0 itself, so `label` becomes the list's default code.
    if (reset || list.isEmpty())
        list.clear();
    const int index = int(list.size());
    list.append(OptionItem { QString::number(index), label, {} });
    return index;
}

void ParseOptionLine(OptionList &list, const QString &value)
{
    const int i = AddOption(list, false, {});
    QString rest = value;
    // The text before the first comma becomes the Key and the trimmed rest the Label: "1|2, Full
    // HD" gives Key "1|2" and Label "Full HD".
    list[i].Key = TakeToken(rest, QStringLiteral(","), true, true);
    list[i].Label = TrimSpaces(rest);
}

int OptionHasCode(const OptionList &list, int i, const QString &code)
{
    // An index outside the list returns 0, the same as no match.
    if (i < 0 || i >= list.size())
        return 0;
    const QString &key = list.at(i).Key;
    // A match on item 0 also returns 0, so a match there cannot be told from no match. Comparison
    // is exact: "3|7" holds "7" but not "07".
    for (const QStringView piece : QStringView(key).split(u'|')) {
        if (piece == code)
            return i;
    }
    return 0;
}

int FindOption(const OptionList &list, const QString &code)
{
    for (int i = 1; i < list.size(); ++i) {
        if (OptionHasCode(list, i, code))
            return i;
    }
    return 0;
}

QString OptionKeyOf(const OptionList &list, const QString &code)
{
    const int i = FindOption(list, code);
    // An empty list has no item 0 to read, so "0" is returned as its Key.
    if (i == 0 && list.isEmpty())
        return QStringLiteral("0");
    return list.at(i).Key;
}

QString OptionLabelOf(const OptionList &list, const QString &code)
{
    const int i = FindOption(list, code);
    if (i == 0 && list.isEmpty())
        return {};
    return list.at(i).Label;
}

int OptionCount(const OptionList &list)
{
    // An empty list counts 0 choices rather than -1.
    return list.isEmpty() ? 0 : int(list.size()) - 1;
}

} // namespace qk
