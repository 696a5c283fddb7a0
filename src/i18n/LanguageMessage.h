#pragma once

#include <QString>

namespace qk {

// A message override read from a language file: key "MSG(n)" and its text.
struct LanguageMessage
{
    QString key;
    QString text;
};

} // namespace qk
