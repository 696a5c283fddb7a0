// quillon-cli's settings pages: system, input, output and mv, as the settings dialog sends them.

#include "CliCommands.h"

#include "CliOptions.h"
#include "CliSession.h"
#include "MvCliCommand.h"
#include "SettingsReport.h"

#include "session/DeviceSession.h"
#include "settings/SettingsReadSequencer.h"

#include <QEventLoop>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qk {

int CliCommands::readSettings(
    CliSession &session, int input, int output, int timeoutSeconds, SettingsReport &report, QString &error)
{
    DeviceSession &device = session.device;
    DeviceState &s = device.state;
    SettingsReadSequencer reader(
        s, device.sender, [&device]() -> const DeviceModel & { return device.selectedModel(); });
    // The client reports a time-out instead of reading again.
    reader.setRetry(false);
    QTimer timer;
    timer.setInterval(SettingsReadSequencer::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &reader, &SettingsReadSequencer::SettingsTick);

    // The sequencer reads from the same DeviceState it writes into, so the input and output to
    // read are put there before it starts.
    s.SelectedInput = input;
    s.SelectedOutput = output;
    QEventLoop loop;
    bool completed = false;
    // The loop ends on whichever comes first: completion, the reader's own time-out, or the
    // overall deadline. Only completion sets completed, so both kinds of time-out lead to the
    // kExitNoLink branch below.
    QObject::connect(&reader, &SettingsReadSequencer::readCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    QObject::connect(&reader, &SettingsReadSequencer::readTimedOut, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The deadline covers the whole read, in milliseconds: a timeoutSeconds of 5 gives 5000 ms,
    // however many ticks the sequencer takes.
    deadline.start(timeoutSeconds * 1000);
    reader.start();
    timer.start();
    loop.exec();
    timer.stop();
    // The step is read before reader.stop(), so the message names the step at which the loop
    // ended.
    const int step = int(reader.step());
    reader.stop();
    if (completed) {
        // Only version and serial are copied into the report; every other value read stays in
        // device.state for the caller to take.
        report.version = reader.versionText();
        report.serial = reader.serialText();
        return kExitOk;
    }
    // With input 2, output 3 and the loop ending at step 4, this reads "the settings read of IN2
    // and OUT3 got no answer (step 4): " followed by the session's description of the link
    // problem.
    error = u"the settings read of IN%1 and OUT%2 got no answer (step %3): %4"_s.arg(input)
                .arg(output)
                .arg(step)
                .arg(session.linkProblem());
    return kExitNoLink;
}

// Reads the settings of IN1 and OUT1, then fills the rest of the report from the state that the
// read left behind. IrOn and PanelLockOn count as on for any non-zero value.
int CliCommands::system(CliSession &session, const CliOptions &options)
{
    QString error;
    SettingsReport report;
    const int code = readSettings(session, 1, 1, options.timeoutSeconds, report, error);
    if (code != kExitOk)
        return fail(code, error);
    const DeviceState &s = session.device.state;
    report.model = session.device.selectedModel().model;
    report.reserve = InputReserveOf(s);
    report.infrared = s.IrOn != 0;
    report.panelLock = s.PanelLockOn != 0;
    m_out << report.toText(session.device.selectedModel(), session.device.settings.Tongue);
    m_out.flush();
    return kExitOk;
}

// Here options.port names the input, and the output is fixed at 1. The printed values come from
// the state slots that the read filled, not from the report.
int CliCommands::input(CliSession &session, const CliOptions &options)
{
    QString error;
    SettingsReport report;
    const int code = readSettings(session, options.port, 1, options.timeoutSeconds, report, error);
    if (code != kExitOk)
        return fail(code, error);
    m_out << SettingsReport::inputText(SettingsValuesFromSlots(session.device.state),
        session.device.selectedModel(), session.device.settings.Tongue);
    m_out.flush();
    return kExitOk;
}

// This mirrors input(): options.port names the output, and the input is fixed at 1.
int CliCommands::output(CliSession &session, const CliOptions &options)
{
    QString error;
    SettingsReport report;
    const int code = readSettings(session, 1, options.port, options.timeoutSeconds, report, error);
    if (code != kExitOk)
        return fail(code, error);
    m_out << SettingsReport::outputText(SettingsValuesFromSlots(session.device.state),
        session.device.selectedModel(), session.device.settings.Tongue);
    m_out.flush();
    return kExitOk;
}

// The whole multiviewer command runs in MvCliCommand. Only a non-zero code goes through fail(),
// with the error that run() set.
int CliCommands::mv(CliSession &session, const CliOptions &options)
{
    MvCliCommand command(session, options, m_out);
    QString error;
    const int code = command.run(error);
    return code == kExitOk ? code : fail(code, error);
}

} // namespace qk
