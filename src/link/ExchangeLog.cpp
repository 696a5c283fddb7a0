/*
 * Formats and appends exchange-log lines: formatLine builds a timestamped UTF-8 line ending in CR
 * LF, and append reopens the file for appending on each call.
 */
#include "link/ExchangeLog.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace qk {

QByteArray ExchangeLog::formatLine(const QDateTime &when, const QString &text)
{
    return (when.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u' ' + text + u"\r\n"_s).toUtf8();
}

void ExchangeLog::append(const QString &path, const QString &text, const QDateTime &when)
{
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    file.write(formatLine(when, text));
}

} // namespace qk
