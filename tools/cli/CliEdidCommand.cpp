// quillon-cli edid: the EDID dialog's transfers and the decoder, on the same core functions.

#include "CliCommands.h"
#include "CliOptions.h"
#include "CliSession.h"

#include "config/OptionList.h"
#include "edid/EdidDecoder.h"
#include "edid/EdidFile.h"
#include "edid/EdidTransfer.h"
#include "i18n/Msg.h"
#include "session/DeviceSession.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Runs the transfer on its 200 ms tick until it is idle again; false when it timed out. The
// machine's own time-outs end every wait.
bool runTransfer(EdidTransfer &transfer)
{
    // The loop ends when a tick finds the transfer idle. timedOut only records the signal, so a
    // transfer that goes idle without it counts as done.
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(EdidTransfer::kTickMs);
    // PreciseTimer keeps the ticks close to kTickMs apart.
    timer.setTimerType(Qt::PreciseTimer);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        transfer.EdidTick();
        if (!transfer.busy())
            loop.quit();
    });
    QObject::connect(&transfer, &EdidTransfer::timedOut, &loop, [&] { timedOut = true; });
    // The first step goes out at once, as the dialog's does after a click.
    transfer.EdidTick();
    // A transfer already idle after its first step needs no loop.
    if (transfer.busy()) {
        timer.start();
        loop.exec();
    }
    return !timedOut;
}

QString modeText(const CliSession &session, const DeviceModel &model, const QString &code)
{
    // With no label, or a label equal to the code, only the code is shown; otherwise the result is
    // "CODE (label)".
    const QString label = session.localText(OptionLabelOf(model.edidmode, code));
    return label.isEmpty() || label == code ? code : code + u" ("_s + label + u')';
}

} // namespace

int CliCommands::edidDecode(const CliOptions &options)
{
    QFile file(options.edidFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(kExitFailure, u"cannot read %1: %2"_s.arg(options.edidFile, file.errorString()));
    // An EDID has at most 256 blocks of 128 bytes; anything longer is not one.
    const QByteArray bytes = file.read(256 * kEdidBlockSize);
    // Decoding gets whatever was read, a short file included; only a file that cannot be opened
    // fails.
    const EdidReport report = DecodeEdid(bytes);
    if (options.json)
        m_out << QJsonDocument(EdidReportJson(report)).toJson(QJsonDocument::Indented);
    else
        m_out << EdidReportText(report);
    m_out.flush();
    return kExitOk;
}

int CliCommands::edid(CliSession &session, const CliOptions &options)
{
    DeviceSession &device = session.device;
    DeviceState &s = device.state;
    const DeviceModel &model = device.selectedModel();
    const int n = options.edidNumber;
    // One EdidTransfer drives read, write and mode, working on the state s and the session's
    // sender.
    EdidTransfer transfer(s, device.sender);

    if (options.edidAction == u"read"_s) {
        transfer.startOutputRead(n);
        // A timeout means no display answered. An incomplete read saves no file, so a partial EDID
        // is never written here.
        if (!runTransfer(transfer))
            return fail(kExitNoLink,
                u"no EDID from output %1: no display answers there (%2)"_s.arg(n).arg(session.linkProblem()));
        if (!transfer.readComplete())
            return fail(kExitNoLink,
                u"only %1 of 256 bytes came from output %2; nothing saved"_s.arg(transfer.bytesReceived())
                    .arg(n));
        const QString error = SaveEdidFile(options.edidFile, transfer.readBuffer());
        if (!error.isEmpty())
            return fail(kExitFailure, u"cannot write %1: %2"_s.arg(options.edidFile, error));
        m_out << u"OUT%1 EDID: 256 bytes saved to %2\n"_s.arg(n).arg(options.edidFile);
        m_out.flush();
        return kExitOk;
    }

    if (options.edidAction == u"write"_s) {
        EdidBuffer buffer {};
        QString error;
        // A file of the wrong length is a usage error, with the localised message; a read error is
        // a failure; any other result goes on to the write.
        switch (LoadEdidFile(options.edidFile, buffer, &error)) {
        case EdidLoad::WrongLength:
            return fail(kExitUsage, device.messages.text(Msg::InvalidEdidFile) + u": "_s + options.edidFile);
        case EdidLoad::ReadError:
            return fail(kExitFailure, u"cannot read %1: %2"_s.arg(options.edidFile, error));
        default:
            break;
        }
        transfer.startWrite(n, buffer);
        if (!runTransfer(transfer))
            return fail(kExitNoLink,
                u"input %1 did not acknowledge part %2 of 16; the EDID there is incomplete (%3)"_s.arg(n)
                    .arg(transfer.part())
                    .arg(session.linkProblem()));
        m_out << u"IN%1 EDID: 16 parts written; select its USER mode to use it\n"_s.arg(n);
        m_out.flush();
        return kExitOk;
    }

    // mode
    if (!options.edidCode.isEmpty()) {
        bool ok = false;
        const int code = options.edidCode.toInt(&ok);
        // The code must be a whole number and one of the model's edidmode options; it is then sent
        // as an int.
        if (!ok || FindOption(model.edidmode, options.edidCode) == 0)
            return fail(kExitUsage, u"EDID mode %1 is not one of the model's modes"_s.arg(options.edidCode));
        transfer.applyMode(n, code);
    } else {
        transfer.startModeRead(n);
    }
    if (!runTransfer(transfer))
        return fail(kExitNoLink, u"IN%1 EDID-INDEX got no answer (%2)"_s.arg(n).arg(session.linkProblem()));
    // The mode printed is taken from the state after the transfer, not from the code given.
    const QString code = s.InEdidIndex.value(n);
    if (options.json)
        m_out << QJsonDocument(QJsonObject { { u"input"_s, n }, { u"mode"_s, code },
                                   { u"label"_s, session.localText(OptionLabelOf(model.edidmode, code)) } })
                     .toJson(QJsonDocument::Compact);
    else
        m_out << u"IN%1 EDID mode %2\n"_s.arg(n).arg(modeText(session, model, code));
    m_out.flush();
    return kExitOk;
}

} // namespace qk
