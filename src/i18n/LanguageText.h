#pragma once

// Text rules of the language files and of multi-language catalogue texts.

#include <QString>

namespace qk {

// "Quillon_Kestrelix_" + code + ".lng"; an empty code names the template.
QString LanguageFileName(const QString &code);

// The part of a multi-language text ("<!--RU-->…<!--EN-->…") for the language `tongue`:
// from after its marker (or from the start when it has none) up to the next "<!--".
QString PickLanguageText(const QString &text, const QString &tongue);

// Caption and text values of a language file: "\|" stands for "|", a plain "|" for CR LF.
QString UnescapeLanguageText(const QString &value);
// The reverse, for writing a caption or text on one line: "|" -> "\|", a line break -> "|".
QString EscapeLanguageText(const QString &text);

} // namespace qk
