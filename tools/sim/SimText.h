#pragma once

// Words and numbers of the device protocol as the simulated switcher reads
// and writes them; shared by the interpreter's command families.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qk::simtext {

QString onOff(bool on);

// ON or OFF in any case; anything else is invalid.
bool parseOnOff(const QString &word, bool *ok);

// Decimal number without sign; -1 when the text is not one.
int parseNumber(QStringView text);

// Two upper-case hexadecimal digits of the low byte of `value`.
QString hexByte(int value);

// A byte written as one or two hexadecimal digits; -1 for a word that is not one.
int parseHexByte(const QString &word);

QString errorReply(const QString &command);

// Text after the first `skip` words of `command` (single spaces assumed between them).
QString restAfterWords(const QString &command, int skip);

} // namespace qk::simtext
