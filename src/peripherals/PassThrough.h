#pragma once

// The serial pass-through: the data a typed line becomes, its checks and its echo.

#include "i18n/Msg.h"

#include <QString>
#include <QStringList>

namespace qk {

class DeviceCommands;
class Messages;
struct DeviceModel;

// The speeds of serial port portCode (element 0 the default, 1..n the choices): the RS-232
// speeds when the model's RS-232 ports hold the code, else the RS-485 speeds when its RS-485
// ports do; empty when neither does.
QStringList PortSpeeds(const DeviceModel &model, const QString &portCode);

// 1-based position of the first "\" in typed that the device cannot decode (a lone "\" or a
// "\x" without two hexadecimal digits), else 0. Accepted: \xHH, \\, \n, \r, \t and \".
int FindBadEscape(const QString &typed);

// The data of the command for a typed line: blanks at either end become "\x20" (the sender
// trims each command, so they would not reach the port), and "\x0D" then "\x0A" are appended
// for cr and lf. The typed text is kept as it is otherwise; "!", "|" and line ends in it are
// escaped by the command's builder.
QString PassThroughData(const QString &typed, bool cr, bool lf);

struct PassThroughResult
{
    enum class Outcome { Nothing, BadEscape, NotSent, Sent };
    Outcome outcome = Outcome::Nothing;
    int badPosition = 0; // BadEscape: where
    QString data; // the command's data (PassThroughData)
    QString echo; // what the dialog shows: bytes sent as hex, or why nothing was sent
};

// cmdTRANSM: checks the typed line and sends "SET PERIPH RS232 0 <baud> <data>" without
// waiting. Nothing is sent for an empty line or a bad escape. The echo of a sent line is
// "Передано N байтов:", a line break and the decoded bytes in hex, each followed by a blank.
PassThroughResult SendPassThrough(DeviceCommands &commands, const QString &baud, const QString &typed,
    bool cr, bool lf, const Messages &messages);

} // namespace qk
