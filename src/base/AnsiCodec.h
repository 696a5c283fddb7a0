#pragma once

// "ANSI" on the wire and in files is the Windows-1251 single-byte code page.

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace qk {

QChar AnsiToChar(unsigned char byte);
// The Windows-1251 byte of c; '?' for characters the code page does not hold.
unsigned char CharToAnsi(QChar c);
QString AnsiToString(QByteArrayView bytes);
QByteArray StringToAnsi(QStringView text);

} // namespace qk
