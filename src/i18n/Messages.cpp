/*
 * Keeps message texts in a list indexed directly by message number and hands them out with "%1"
 * and "%2" filled in. Numbers outside 1..kCount read as "" and are ignored when set.
 */
#include "i18n/Messages.h"

namespace qk {

Messages::Messages() : m_texts(kCount + 1) {}

QString Messages::text(int n) const
{
    return (n >= 1 && n <= kCount) ? m_texts.at(n) : QString();
}

QString Messages::text(int n, const QString &arg1, const QString &arg2) const
{
    QString t = text(n);
    // "%1" is replaced first, so a "%2" inside arg1 is then replaced too: "%1 of %2" with arg1
    // "a%2" and arg2 "b" gives "ab of b".
    t.replace(QStringLiteral("%1"), arg1);
    t.replace(QStringLiteral("%2"), arg2);
    return t;
}

void Messages::setText(int n, const QString &text)
{
    if (n >= 1 && n <= kCount)
        m_texts[n] = text;
}

}  // namespace qk
