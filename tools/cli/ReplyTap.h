#pragma once

#include "link/ReplySink.h"

#include <QObject>
#include <QString>

namespace qk {

class ReplyParser;

// Hands the text received on the link to the reply parser and, for the client's display, cuts
// it into reply lines the way the parser does: the text before each "!", line ends and the
// noise before them dropped. Binary blocks are not shown.
class ReplyTap : public QObject, public ReplySink
{
    Q_OBJECT

public:
    explicit ReplyTap(ReplyParser &parser, QObject *parent = nullptr);

    void ParseReplies(const QString &text) override;
    // Forgets a partial line (the link was opened anew).
    void clear() { m_buffer.clear(); }

signals:
    void replyLine(const QString &line);

private:
    ReplyParser &m_parser;
    QString m_buffer;
};

} // namespace qk
