// quillon-cli walls and wall-upload, as the wall editor reads and uploads.

#include "CliCommands.h"

#include "CliOptions.h"
#include "CliSession.h"
#include "WallsReport.h"

#include "session/DeviceSession.h"
#include "videowall/WallEditModel.h"
#include "videowall/WallFile.h"
#include "videowall/WallReadSequencer.h"
#include "videowall/WallUpload.h"
#include "videowall/WallUploadRunner.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Runs the wall read once, without the retry the editor makes; false when an answer did not come.
bool readWalls(CliSession &session, int timeoutMs)
{
    DeviceSession &device = session.device;
    WallReadSequencer reader(device.state, device.sender);
    reader.setRetry(false);
    QTimer timer;
    timer.setInterval(WallReadSequencer::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &reader, &WallReadSequencer::WallReadTick);
    // The loop ends on completion, on the reader's own time-out, or at the deadline, whichever
    // comes first. Only completion sets completed, so the other two return false.
    QEventLoop loop;
    bool completed = false;
    QObject::connect(&reader, &WallReadSequencer::readCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    QObject::connect(&reader, &WallReadSequencer::readTimedOut, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The deadline is in milliseconds; both callers multiply options.timeoutSeconds by 1000.
    deadline.start(timeoutMs);
    reader.start();
    timer.start();
    loop.exec();
    timer.stop();
    reader.stop();
    return completed;
}

} // namespace

// s refers to device.state, which readWalls fills, so the walls are read from it only after a
// successful read.
int CliCommands::walls(CliSession &session, const CliOptions &options)
{
    const DeviceState &s = session.device.state;
    if (!readWalls(session, options.timeoutSeconds * 1000))
        return fail(kExitNoLink, u"the wall read got no answer: %1"_s.arg(session.linkProblem()));
    // Any export happens before the printout, so a failed write ends the command with kExitFailure
    // and nothing printed.
    if (!options.exportPath.isEmpty()) {
        QFile file(options.exportPath);
        // Truncate drops whatever the file held before, and a negative write() result counts as a
        // failure, reported with the file's own error text.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(WallFile::toText(s.Walls).toUtf8()) < 0)
            return fail(kExitFailure, u"cannot write %1: %2"_s.arg(options.exportPath, file.errorString()));
    }
    if (options.json)
        m_out << QJsonDocument(WallsReport::toJson(s)).toJson(QJsonDocument::Indented);
    else
        m_out << WallsReport::toText(s);
    m_out.flush();
    return kExitOk;
}

// Reads the walls, checks the file's walls against what was read, sends the upload plan, then
// reads again to print the device's walls and name any slots it did not take. Each step's failure
// has its own exit code: no link, usage, or walls refused.
int CliCommands::wallUpload(CliSession &session, const CliOptions &options, const QList<VideoWall> &fileWalls)
{
    DeviceSession &device = session.device;
    DeviceState &s = device.state;
    const int timeoutMs = options.timeoutSeconds * 1000;
    // The check needs the routing and the multiviewers as the device has them now.
    if (!readWalls(session, timeoutMs))
        return fail(kExitNoLink, u"the wall read got no answer: %1"_s.arg(session.linkProblem()));
    WallEditModel model(s);
    // A positive result from setWalls is reported as too many walls, with
    // WallEditModel::SlotCount(s) as the limit in the message.
    if (model.setWalls(fileWalls) > 0)
        return fail(
            kExitUsage, device.messages.text(Msg::TooManyVideoWalls).arg(WallEditModel::SlotCount(s)));
    if (!WallUpload::check(model.walls(), s))
        return fail(kExitUsage, device.messages.text(Msg::VideoWallsIncomplete));

    WallUploadRunner runner(s, device.sender);
    QTimer timer;
    timer.setInterval(WallUploadRunner::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &runner, &WallUploadRunner::UploadTick);
    QEventLoop loop;
    // The upload loop has no deadline of its own: only the runner's finished signal ends it, and
    // the timer drives the runner until then.
    QObject::connect(&runner, &WallUploadRunner::finished, &loop, &QEventLoop::quit);
    runner.start(WallUpload::plan(model.walls(), s));
    timer.start();
    loop.exec();
    timer.stop();
    // The count is printed before the second read, so it shows even when that read fails.
    m_out << "sent " << runner.sent() << " commands\n";

    // The second read brings the device's actual walls into s, which both the printout and the
    // refused-slot comparison below use.
    if (!readWalls(session, timeoutMs))
        return fail(kExitNoLink,
            u"the walls were sent, but the wall read got no answer: %1"_s.arg(session.linkProblem()));
    m_out << WallsReport::toText(s);
    m_out.flush();
    // Refused slots come from comparing the runner's plan with the state as read back. For refused
    // slots 2 and 4, the message gets "2, 4" and the exit code is kExitWallsRefused.
    const QList<int> refused = WallUpload::refusedSlots(runner.plan(), s);
    if (!refused.isEmpty()) {
        QStringList numbers;
        for (const int slot : refused)
            numbers.append(QString::number(slot));
        return fail(
            kExitWallsRefused, device.messages.text(Msg::VideoWallsNotTaken).arg(numbers.join(u", "_s)));
    }
    return kExitOk;
}

} // namespace qk
