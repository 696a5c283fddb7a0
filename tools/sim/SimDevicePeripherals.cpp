// GET/SET PERIPH: the relays and the RS-232 pass-through.

#include "SimDevice.h"

#include "SimText.h"

namespace qk {

using namespace Qt::StringLiterals;
using namespace simtext;

// Handles GET and SET PERIPH. words.at(2) is the peripheral keyword, and every malformed form gets
// one errorReply of the whole command. GET and SET of a relay both answer with the relay's state
// as stored, so a SET echoes the value it just wrote.
QStringList SimDevice::handlePeriph(bool set, const QStringList &words, const QString &command)
{
    if (words.size() < 3)
        return { errorReply(command) };
    const QString key = words.at(2).toUpper();
    if (key.startsWith(u"RELAY"_s)) {
        // The relay number is the text after the five letters of RELAY, so RELAY2 gives 2. It is
        // checked against 1..relayCount(), and m_state.relay is indexed by that number.
        const int n = parseNumber(QStringView(key).mid(5));
        if (n < 1 || n > relayCount())
            return { errorReply(command) };
        if (set) {
            // Unlike the other switches, a relay also takes 1 and 0.
            const QString v = words.value(3).toUpper();
            // words.value(3) gives an empty string when there is no fourth word, so v can be read
            // before the count is checked. Any count other than four is refused.
            if (words.size() != 4)
                return { errorReply(command) };
            if (v == u"1"_s || v == u"ON"_s)
                m_state.relay[n] = true;
            else if (v == u"0"_s || v == u"OFF"_s)
                m_state.relay[n] = false;
            else
                return { errorReply(command) };
        } else if (words.size() != 3) {
            return { errorReply(command) };
        }
        return { u"PERIPH RELAY%1 "_s.arg(n) + onOff(m_state.relay.at(n)) };
    }
    // RS232 is SET only and needs at least five words: the keyword, a word that is echoed back in
    // the reply, and the speed. Only speed > 0 is checked.
    if (key == u"RS232"_s && set && words.size() >= 5) {
        const int speed = parseNumber(words.at(4));
        if (speed <= 0)
            return { errorReply(command) };
        // The data is everything after the speed, escapes still as written.
        const QString data = restAfterWords(command, 5);
        // Each accepted line is appended to serialLog as "speed data". The reply repeats
        // words.at(3) and the speed but not the data.
        m_state.serialLog << u"%1 %2"_s.arg(speed).arg(data);
        return { u"PERIPH RS232 %1 %2"_s.arg(words.at(3)).arg(speed) };
    }
    return { errorReply(command) };
}

} // namespace qk
