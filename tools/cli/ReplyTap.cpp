/*
 * Passes each chunk of link text to the reply parser unchanged, then keeps its own copy in a
 * buffer and emits each complete reply as replyLine. Binary "{{...}}" blocks are cut out of the
 * buffer, and a partial reply waits there for the next chunk.
 */
#include "ReplyTap.h"

#include "link/ReplyParser.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// A text that never ends a reply does not grow without bound.
constexpr qsizetype kBufferLimit = 2000;

} // namespace

ReplyTap::ReplyTap(ReplyParser &parser, QObject *parent)
    : QObject(parent)
    , m_parser(parser)
{ }

void ReplyTap::ParseReplies(const QString &text)
{
    m_parser.ParseReplies(text);

    m_buffer += text;
    for (;;) {
        const qsizetype binary = m_buffer.indexOf(u"{{"_s);
        const qsizetype bang = m_buffer.indexOf(u'!');
        // A binary block counts only when it starts before the next "!", so a "!" inside the block
        // does not end a line.
        if (binary >= 0 && (bang < 0 || binary < bang)) {
            const qsizetype end = m_buffer.indexOf(u"}}"_s, binary + 2);
            if (end < 0)
                break;
            m_buffer.remove(0, end + 2);
            continue;
        }
        if (bang < 0)
            break;
        QString raw = m_buffer.left(bang);
        // The character after "!" is the device's carriage return.
        m_buffer.remove(0, std::min(bang + 2, m_buffer.size()));
        raw.replace(u'\r', u'!').replace(u'\n', u'!');
        raw = raw.trimmed();
        // Line ends were turned into "!", so only the text after the last one is kept: "xx\r\nOK"
        // becomes "xx!!OK" and then "OK".
        const qsizetype last = raw.lastIndexOf(u'!');
        if (last >= 0)
            raw = raw.mid(last + 1).trimmed();
        if (!raw.isEmpty())
            emit replyLine(raw);
    }
    if (m_buffer.size() > kBufferLimit)
        m_buffer.clear();
}

} // namespace qk
