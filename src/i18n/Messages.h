#pragma once

// The numbered message table 1..134: every text the code shows comes from here.
// Built-in texts are Russian; a language file may override any of them.

#include <QString>
#include <QStringList>

namespace qk {

class Messages
{
public:
    static constexpr int kCount = 134;

    // Filled with the built-in texts.
    Messages();

    // Text of message n ("" outside 1..kCount).
    QString text(int n) const;
    // text(n) with "%1" (and "%2") replaced.
    QString text(int n, const QString &arg1, const QString &arg2 = {}) const;
    void setText(int n, const QString &text);

private:
    QStringList m_texts;  // 1-based
};

}  // namespace qk
