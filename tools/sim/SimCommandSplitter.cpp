/*
 * Appends received bytes to a buffer, cuts out every command ended by "!", CR or LF, and keeps the
 * unfinished tail for the next call.
 */
#include "SimCommandSplitter.h"

namespace qk {

QList<SimCommandSplitter::Command> SimCommandSplitter::feed(const QByteArray &bytes)
{
    QList<Command> commands;
    m_buffer.append(bytes);
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_buffer.size(); ++i) {
        const char c = m_buffer.at(i);
        if (c != '!' && c != '\r' && c != '\n')
            continue;
        qsizetype end = i + 1;
        // The carriage return after "!" belongs to the same command.
        if (c == '!' && end < m_buffer.size() && m_buffer.at(end) == '\r')
            ++end;
        const QByteArray raw = m_buffer.mid(start, end - start);
        const QString text = QString::fromLatin1(m_buffer.mid(start, i - start)).trimmed();
        if (!text.isEmpty())
            commands.append(Command { text, raw });
        start = end;
        // Resuming after the swallowed CR keeps "A!\r" as one command whose raw bytes are "A!\r",
        // rather than a second empty command.
        i = end - 1;
    }
    m_buffer.remove(0, start);
    // A partial command that has grown past 4096 bytes is dropped whole.
    if (m_buffer.size() > 4096)
        m_buffer.clear();
    return commands;
}

} // namespace qk
