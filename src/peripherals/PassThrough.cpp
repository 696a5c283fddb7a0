/*
 * Turns a line typed for the serial pass-through into the data of an RS-232 send command.
 * SendPassThrough stops on an empty line and then on the first bad backslash escape. Otherwise it
 * builds the data with PassThroughData and sends it. The echo is either the decoded bytes in hex
 * or the reason nothing was sent. PortSpeeds picks a port's speed list from the model's RS-232 or
 * RS-485 options.
 */
#include "peripherals/PassThrough.h"

#include "base/TextNumbers.h"
#include "base/TextTokens.h"
#include "config/DeviceModel.h"
#include "config/OptionList.h"
#include "i18n/Messages.h"
#include "link/DeviceCommands.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

bool isHexDigit(QChar c)
{
    // Only ASCII hex digits pass, in either letter case.
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

QStringList PortSpeeds(const DeviceModel &model, const QString &portCode)
{
    // RS-232 is checked first, so a code listed under both port kinds gets the RS-232 speeds.
    if (FindOption(model.perifrs232, portCode) != 0)
        return model.perifrs232combauds;
    if (FindOption(model.perifrs485, portCode) != 0)
        return model.perifrs485combauds;
    return {};
}

int FindBadEscape(const QString &typed)
{
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (typed.at(i) != u'\\')
            continue;
        // A trailing backslash reads a null QChar here, which matches no accepted escape and lands
        // in the final else.
        const QChar next = i + 1 < typed.size() ? typed.at(i + 1) : QChar();
        if (next == u'x') {
            // Two characters must follow the x: for "\x4" (size 3) at i=0, i+3=3 is not below 3,
            // so 1 is returned, the 1-based place of the backslash.
            if (i + 3 >= typed.size() || !isHexDigit(typed.at(i + 2)) || !isHexDigit(typed.at(i + 3)))
                return int(i + 1);
            // Skips x and both digits; with the loop's ++i, scanning resumes after the escape.
            i += 3;
        } else if (next == u'\\' || next == u'n' || next == u'r' || next == u't' || next == u'"') {
            // Skipping the escaped character keeps a doubled backslash from being read as the
            // start of another escape.
            ++i;
        } else {
            return int(i + 1);
        }
    }
    return 0;
}

QString PassThroughData(const QString &typed, bool cr, bool lf)
{
    qsizetype first = 0;
    // Only blanks (U+0020) count here, not tabs.
    while (first < typed.size() && typed.at(first) == u' ')
        ++first;
    qsizetype last = typed.size();
    while (last > first && typed.at(last - 1) == u' ')
        --last;
    QString data;
    for (qsizetype i = 0; i < first; ++i)
        data += u"\\x20"_s;
    data += typed.mid(first, last - first);
    for (qsizetype i = last; i < typed.size(); ++i)
        data += u"\\x20"_s;
    if (cr)
        data += u"\\x0D"_s;
    if (lf)
        data += u"\\x0A"_s;
    return data;
}

PassThroughResult SendPassThrough(DeviceCommands &commands, const QString &baud, const QString &typed,
    bool cr, bool lf, const Messages &messages)
{
    PassThroughResult result;
    if (typed.isEmpty())
        return result;
    result.badPosition = FindBadEscape(typed);
    if (result.badPosition != 0) {
        result.outcome = PassThroughResult::Outcome::BadEscape;
        result.echo = messages.text(Msg::BadEscape, QString::number(result.badPosition));
        return result;
    }
    // Data is built only from a line that passed FindBadEscape.
    result.data = PassThroughData(typed, cr, lf);
    if (!commands.SetPeriphRs232(baud, result.data)) {
        result.outcome = PassThroughResult::Outcome::NotSent;
        result.echo = messages.text(Msg::PassThroughNotSent);
        return result;
    }
    result.outcome = PassThroughResult::Outcome::Sent;
    const QString bytes = DecodeEscapes(result.data);
    result.echo
        = messages.text(Msg::BytesSent, QString::number(bytes.size())) + u"\r\n"_s + HexDump(bytes, u" "_s);
    return result;
}

} // namespace qk
