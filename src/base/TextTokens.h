#pragma once

// Tokens, trimming and escapes of texts read from files, the user and the device.
// "Trim" removes spaces only (not tabs).

#include <QString>

namespace qk {

// Cuts the next token off `text` at `delimiter` (non-empty, any length).
QString TakeToken(QString &text, const QString &delimiter, bool skipLeading, bool trim);
// The token TakeToken would return; `text` is unchanged.
QString PeekToken(const QString &text, const QString &delimiter, bool skipLeading, bool trim);
QString Unquote(const QString &text, const QString &quoteSet, bool searchForward);
QString TrimSpaces(const QString &text);
QString DropRight(const QString &text, int n);
QString DecodeEscapes(const QString &text);
QString CleanInternalName(const QString &text);
// A field typed (or pasted) by the user without its control characters (line breaks, tabs).
QString DropControlCharacters(const QString &text);
// A name shown as a menu item's text: every "&" doubled, so the menu shows it instead of
// making the next letter an access key.
QString MenuItemText(const QString &name);

} // namespace qk
