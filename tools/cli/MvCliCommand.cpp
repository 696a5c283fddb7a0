/*
 * Changes and shows one multiviewer, which covers the four consecutive outputs starting at
 * FirstOutputOf(number). check() tests the options against the state already read. run() refuses a
 * group that carries a video wall, optionally switches the multiviewer on or off, reads it, edits
 * it and reads it again. It then prints from DeviceState, where edits are made first and marked in
 * an MvChangeMask. MvApply then sends only the marked changes.
 */
#include "MvCliCommand.h"

#include "CliOptions.h"
#include "CliSession.h"

#include "base/Lists.h"
#include "config/OptionList.h"
#include "link/CommandText.h"
#include "link/DeviceCommands.h"
#include "multiviewer/MvApply.h"
#include "multiviewer/MvChangeMask.h"
#include "multiviewer/MvModel.h"
#include "multiviewer/MvReadSequencer.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Any name other than pip, quad or big3 gives full screen.
MvModel::Layout layoutOf(const QString &name)
{
    if (name == u"pip"_s)
        return MvModel::Layout::Pip;
    if (name == u"quad"_s)
        return MvModel::Layout::Quad;
    if (name == u"big3"_s)
        return MvModel::Layout::BigThree;
    return MvModel::Layout::FullScreen;
}

QString outputsText(int firstOutput)
{
    // With a first output of 5, this gives "5-8".
    return u"%1-%2"_s.arg(firstOutput).arg(firstOutput + 3);
}

QJsonArray numbers(const QString &text)
{
    // "10,20,,30" gives [10, 20, 30]; a part that is not a number becomes 0.
    QJsonArray list;
    for (const QString &n : text.split(u',', Qt::SkipEmptyParts))
        list.append(n.toInt());
    return list;
}

} // namespace

MvCliCommand::MvCliCommand(CliSession &session, const CliOptions &options, QTextStream &out)
    : m_session(session)
    , m_options(options)
    , m_out(out)
{ }

// The count and the input count come from the state, so this holds only after the settings have
// been read. An input of 0 or below passes, because only the upper bound is tested.
bool MvCliCommand::check(const CliSession &session, const CliOptions &options, QString &error)
{
    const DeviceState &s = session.device.state;
    const DeviceModel &model = session.device.selectedModel();
    const int count = MvModel::MvCount(s);
    const CliOptions::Mv &mv = options.mv;
    if (count == 0) {
        error = u"the model %1 has no multiviewer"_s.arg(model.model);
        return false;
    }
    if (mv.number < 1 || mv.number > count) {
        error = u"multiviewer %1 does not exist: the model %2 has %3 (1..%3)"_s.arg(mv.number)
                    .arg(model.model)
                    .arg(count);
        return false;
    }
    if (mv.input > s.InputCount) {
        error = u"input %1 does not exist: the model has %2 inputs"_s.arg(mv.input).arg(s.InputCount);
        return false;
    }
    if (!mv.audio.isEmpty() && FindOption(model.mvaudio, mv.audio) == 0) {
        QStringList codes;
        // The model's audio options are numbered from 1, and each one's code is listed in the
        // error.
        for (int k = 1; k <= OptionCount(model.mvaudio); ++k)
            codes.append(MvModel::AudioCode(model.mvaudio.at(k).Key));
        error = u"audio source %1 is not one of the model's: %2"_s.arg(mv.audio, codes.join(u", "_s));
        return false;
    }
    return true;
}

// Returns true when the command must stop, with error set either to a query that got no answer or
// to a wall found on the group. run() tells the two apart by the "no answer" prefix.
bool MvCliCommand::groupCarriesWall(QString &error)
{
    DeviceState &s = m_session.device.state;
    CommandSender &sender = m_session.device.sender;
    const int first = MvModel::FirstOutputOf(m_options.mv.number);
    // Only outputs that exist are queried: with a first output of 5 and an OutputCount of 6, only
    // OUT5 and OUT6 are queried.
    for (int o = first; o < first + 4 && o <= s.OutputCount; ++o) {
        if (!sender.SendAndWait(CommandText::GetOutTvWall(o), s.ReplyTvWall, DeviceCommands::kRouteWait)) {
            error = u"no answer to the wall query of OUT%1: %2"_s.arg(o).arg(m_session.linkProblem());
            return true;
        }
    }
    if (MvModel::GroupHasWall(s, first)) {
        error = u"outputs %1 carry a video wall: multiviewer %2 cannot be used until the wall is removed"_s
                    .arg(outputsText(first))
                    .arg(m_options.mv.number);
        return true;
    }
    return false;
}

int MvCliCommand::run(QString &error)
{
    DeviceSession &device = m_session.device;
    DeviceState &s = device.state;
    const int first = MvModel::FirstOutputOf(m_options.mv.number);
    // The first output of the group becomes the selected output in the shared state.
    s.SelectedOutput = first;
    if (groupCarriesWall(error))
        return error.startsWith(u"no answer"_s) ? kExitNoLink : kExitUsage;

    DeviceCommands commands(device.sender, s);
    // An enable value of -1 leaves the switch as it is, 1 switches the multiviewer on, and any
    // other value switches it off.
    if (m_options.mv.enable >= 0 && !commands.SetOutMvEnable(first, m_options.mv.enable == 1)) {
        error = u"no answer to switching the multiviewer: %1"_s.arg(m_session.linkProblem());
        return kExitNoLink;
    }
    // The edits start from the device's own windows, as the editor's do after its first read.
    int code = read(first, error);
    if (code != kExitOk)
        return code;
    code = edit(first, error);
    if (code != kExitOk)
        return code;
    // The second read makes the printout show what the device holds after the changes, not what
    // was asked for.
    code = read(first, error);
    if (code != kExitOk)
        return code;
    if (m_options.json)
        m_out << QJsonDocument(json(m_session, m_options.mv.number)).toJson(QJsonDocument::Indented);
    else
        m_out << text(m_session, m_options.mv.number);
    m_out.flush();
    return kExitOk;
}

// Layout, audio and the chosen window's view, crop, layer and show are changed in the state and
// marked in the mask. Nothing is sent unless something is marked. Window w maps to output first +
// w - 1, so window 2 of a group starting at 5 is OUT6.
int MvCliCommand::edit(int first, QString &error)
{
    DeviceSession &device = m_session.device;
    DeviceState &s = device.state;
    const CliOptions::Mv &o = m_options.mv;
    const MvCanvas canvas = MvModel::CanvasOf(s, device.selectedModel(), first);
    MvChangeMask mask;
    if (!o.layout.isEmpty())
        mask.mark(MvModel::ApplyLayout(s, first, layoutOf(o.layout), canvas));
    if (!o.audio.isEmpty()) {
        s.SetMvGroupValue(s.MvAudioSrc, first, o.audio);
        mask.mark(MvMask::kAudio);
    }
    const int w = o.window;
    if (w > 0) {
        const int output = first + w - 1;
        // Routing is sent right away, outside the mask, and it waits for its own answer.
        if (o.input > 0) {
            DeviceCommands commands(device.sender, s);
            if (!commands.RouteInputToOutputs(o.input, QString::number(output), DeviceCommands::kRouteWait)) {
                error = u"no answer to routing IN%1 to OUT%2: %3"_s.arg(o.input).arg(output).arg(
                    m_session.linkProblem());
                return kExitNoLink;
            }
        }
        MvWindow v;
        MvModel::LoadWindow(s, first, w, canvas, v);
        int marks = 0;
        static const QStringList viewTags { u"X"_s, u"Y"_s, u"LX"_s, u"LY"_s };
        static const QStringList cropTags { u"CX"_s, u"CY"_s, u"CLX"_s, u"CLY"_s };
        // The k-th value of view and crop sets the k-th tag: a view of 100,50 sets only X and Y.
        for (int k = 0; k < o.view.size(); ++k)
            marks |= MvModel::TypedValue(v, viewTags.at(k), o.view.at(k));
        for (int k = 0; k < o.crop.size(); ++k)
            marks |= MvModel::TypedValue(v, cropTags.at(k), o.crop.at(k));
        if (o.noCrop) {
            MvModel::SetCrop(v, false);
            marks |= MvMask::kCrop;
        }
        // Clamping and storing happen only when some value was typed or the crop was turned off.
        if (marks != 0) {
            // A typed crop goes through ClampCrop; --no-crop stays all zero.
            MvModel::ClampView(v, canvas);
            if (!o.noCrop)
                MvModel::ClampCrop(v);
            MvModel::StoreWindow(s, first, w, v);
            mask.markWindow(w, marks);
        }
        // Any non-empty layer other than "top" moves the window to the bottom.
        if (!o.layer.isEmpty())
            mask.mark(
                o.layer == u"top"_s ? MvModel::LayerTop(s, first, w) : MvModel::LayerBottom(s, first, w));
        if (o.show >= 0) {
            // A show of 1 stores "ON"; 0 stores an empty string, which the printouts show as
            // hidden.
            ListSet(s.MvShowWin, output, o.show == 1 ? u"ON"_s : QString());
            mask.markWindow(w, MvMask::kShow);
        }
    }
    if (!mask.pending())
        return kExitOk;
    MvApply apply(device.sender, s);
    // Any outcome other than Done is reported as a link failure, with the session's description of
    // the link problem.
    if (apply.run(first, mask, canvas) != MvApply::Outcome::Done) {
        error = u"the device did not confirm every change of multiviewer %1: %2"_s.arg(o.number).arg(
            m_session.linkProblem());
        return kExitNoLink;
    }
    return kExitOk;
}

// This uses the same timer and event-loop pattern as the settings read: the loop ends at
// completion, at the reader's time-out or at the deadline, and only completion counts as success.
int MvCliCommand::read(int first, QString &error)
{
    DeviceSession &device = m_session.device;
    MvReadSequencer reader(
        device.state, device.sender, [&device]() -> const DeviceModel & { return device.selectedModel(); });
    reader.setRetry(false);
    QTimer timer;
    timer.setInterval(MvReadSequencer::kTickMs);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &reader, &MvReadSequencer::MvTick);
    QEventLoop loop;
    bool completed = false;
    QObject::connect(&reader, &MvReadSequencer::readCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    QObject::connect(&reader, &MvReadSequencer::readTimedOut, &loop, &QEventLoop::quit);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(m_options.timeoutSeconds * 1000);
    reader.start(first);
    timer.start();
    loop.exec();
    timer.stop();
    // The step is read before reader.stop(), so the error names the step at which the loop ended.
    const int step = int(reader.step());
    reader.stop();
    if (!completed) {
        error = u"the read of multiviewer %1 got no answer (step %2): %3"_s.arg(m_options.mv.number)
                    .arg(step)
                    .arg(m_session.linkProblem());
        return kExitNoLink;
    }
    return kExitOk;
}

QString MvCliCommand::text(const CliSession &session, int mv)
{
    const DeviceState &s = session.device.state;
    const int first = MvModel::FirstOutputOf(mv);
    const MvCanvas canvas = MvModel::CanvasOf(s, session.device.selectedModel(), first);
    const bool on = MvModel::MvEnabled(s, first);
    QString text
        = u"Multiviewer %1 (outputs %2): %3"_s.arg(mv).arg(outputsText(first), on ? u"on"_s : u"off"_s);
    // A multiviewer that is off prints only its heading line.
    if (!on)
        return text + u'\n';
    text += u", audio %1, canvas %2 x %3\n"_s.arg(ListAt(s.MvAudioSrc, first)).arg(canvas.W).arg(canvas.H);
    for (int w = 1; w <= 4; ++w) {
        const int o = first + w - 1;
        MvWindow v;
        MvModel::LoadWindow(s, first, w, canvas, v);
        text += u"Window %1: %2, layer %3, input %4, view %5, crop %6\n"_s.arg(w)
                    .arg(ListAt(s.MvShowWin, o) == u"ON"_s ? u"shown"_s : u"hidden"_s)
                    .arg(ListAt(s.MvLayerWin, o))
                    .arg(ListAt(s.Route, o))
                    .arg(ListAt(s.MvViewWin, o), MvModel::CropOn(v) ? ListAt(s.MvCropWin, o) : u"off"_s);
    }
    return text;
}

QJsonObject MvCliCommand::json(const CliSession &session, int mv)
{
    const DeviceState &s = session.device.state;
    const int first = MvModel::FirstOutputOf(mv);
    const MvCanvas canvas = MvModel::CanvasOf(s, session.device.selectedModel(), first);
    QJsonArray windows;
    // Unlike the text printout, all four windows are listed even when the multiviewer is off, and
    // the crop numbers are given whether or not the crop is on.
    for (int w = 1; w <= 4; ++w) {
        const int o = first + w - 1;
        windows.append(QJsonObject { { u"window"_s, w }, { u"show"_s, ListAt(s.MvShowWin, o) == u"ON"_s },
            { u"layer"_s, ListAt(s.MvLayerWin, o).toInt() }, { u"input"_s, ListAt(s.Route, o) },
            { u"view"_s, numbers(ListAt(s.MvViewWin, o)) }, { u"crop"_s, numbers(ListAt(s.MvCropWin, o)) } });
    }
    return QJsonObject { { u"multiviewer"_s, mv }, { u"firstOutput"_s, first },
        { u"enabled"_s, MvModel::MvEnabled(s, first) }, { u"audio"_s, ListAt(s.MvAudioSrc, first) },
        { u"canvas"_s, QJsonArray { canvas.W, canvas.H } }, { u"windows"_s, windows } };
}

} // namespace qk
