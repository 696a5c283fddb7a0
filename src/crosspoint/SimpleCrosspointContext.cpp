/*
 * Resolves captions from the user name lists and, when withDefault is set, falls back to a
 * message-table caption followed by the number; with withDefault clear, a missing name gives an
 * empty string.
 */
#include "crosspoint/SimpleCrosspointContext.h"

#include "base/Lists.h"
#include "i18n/Messages.h"

using namespace Qt::StringLiterals;

namespace qk {

QString SimpleCrosspointContext::InputDisplayName(int i, bool withDefault) const
{
    const QString name = ListAt(inputNames, i);
    if (!name.isEmpty())
        return name;
    // E.g. input 3 with no user name gives the short input caption, a space and "3".
    return withDefault ? m_messages.text(Msg::InputShort) + u' ' + QString::number(i) : QString();
}

QString SimpleCrosspointContext::OutputDisplayName(int o, bool withDefault) const
{
    const QString name = ListAt(outputNames, o);
    if (!name.isEmpty())
        return name;
    if (!withDefault)
        return {};
    // Outputs numbered above outputCount all share the audio-output caption with no number: with
    // outputCount 16, output 17 shows only that caption.
    return o > outputCount ? m_messages.text(Msg::AudioOutput)
                           : m_messages.text(Msg::OutputShort) + u' ' + QString::number(o);
}

QString SimpleCrosspointContext::MvDisplayName(int m, int w, bool withDefault) const
{
    if (w == 0) {
        const QString name = ListAt(mvNames, m);
        if (!name.isEmpty() || !withDefault)
            return name;
        return m_messages.text(Msg::Multiviewer) + u' ' + QString::number(m);
    }
    // Window names lie four per multiviewer, so m = 2, w = 3 reads entry 7.
    const QString name = ListAt(mvWindowNames, (m - 1) * 4 + w);
    if (!name.isEmpty() || !withDefault)
        return name;
    return m_messages.text(Msg::Window) + u' ' + QString::number(w);
}

} // namespace qk
