#pragma once

#include <QDateTime>
#include <QString>

namespace qk {

// The exchange log: one line per sent command, reply and write error.
class ExchangeLog
{
public:
    // "YYYY-MM-DD HH:MM:SS text" and CR LF.
    static QByteArray formatLine(const QDateTime &when, const QString &text);
    // Appends one line to the file at path (created when missing). An empty path writes nothing;
    // every failure is ignored.
    static void append(
        const QString &path, const QString &text, const QDateTime &when = QDateTime::currentDateTime());
};

} // namespace qk
