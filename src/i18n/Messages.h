#pragma once

// The numbered message table 1..138: every text the code shows comes from here.
// Built-in texts are Russian; a language file may override any of them.

#include "i18n/Msg.h"

#include <QString>
#include <QStringList>

namespace qk {

class Language;

class Messages
{
public:
    static constexpr int kCount = 176;

    // Filled with the built-in texts (as BuildMessages without a language file).
    Messages();

    // Text of message id ("" when its number is not in the table).
    QString text(Msg id) const;
    // text(id) with every "%1" replaced, then every "%2".
    QString text(Msg id, const QString &arg1) const;
    QString text(Msg id, const QString &arg1, const QString &arg2) const;
    void setText(Msg id, const QString &text);

    // Built-in (Russian) text of message n, "" outside 1..kCount.
    static QString builtinText(int n);
    static QString builtinText(Msg id) { return builtinText(static_cast<int>(id)); }

    // Message n = the first override "MSG(n)" of the language, else the built-in text.
    // n == 1 starts a new table. In the language's template mode the table is left
    // alone and the built-in text is appended to the language's messages instead.
    void DefineMessage(Language &language, int n, const QString &builtin);
    // Rebuilds every message from the built-in texts and the language's overrides;
    // a "|" in a text becomes a line break (CR LF).
    void BuildMessages(Language &language);

private:
    QStringList m_texts; // 1-based; grows in steps of ten
};

} // namespace qk
