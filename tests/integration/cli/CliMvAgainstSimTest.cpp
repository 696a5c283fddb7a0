// quillon-cli mv against quillon-sim: the layouts and window edits the simulator ends up with.

#include "CliRig.h"

#include "multiviewer/MvModel.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

using namespace clitest;

// Checks that the CLI's mv command leaves the simulator with the expected multiviewer layouts and
// window values. Each parameterized case gives the layout's spelling on the command line, the
// MvModel layout it should match, the device model and the multiviewer number. The layout test
// sets the layout in one client run and reads it back in a second, then compares all four windows
// against MvModel::LayoutRects on a default MvCanvas. The second test pushes one window past the
// canvas limits and checks the stored values. The third sends refused commands with an exchange
// log and checks that no SET line reached the simulator.
struct LayoutCase
{
    // Passed after --layout, and it also begins the generated test name.
    const char16_t *name;
    MvModel::Layout layout;
    // Used both to start the simulator and as --model, so the client and the simulator agree on
    // the device.
    const char16_t *model;
    // The multiviewer number, given as the first argument after mv.
    int mv;
};

class MvLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

// The layout goes up through MvApply; a second client reads the simulator's windows back.
TEST_P(MvLayouts, TheSimulatorsWindowsAreTheLayoutsRectangles)
{
    const LayoutCase &c = GetParam();
    const QString model = QString::fromUtf16(c.model);
    ClientHome home;
    SimProcess sim;
    ASSERT_TRUE(sim.start(model));
    // Every run gets the same --model and --connect arguments, so the setting client and the
    // reading client reach the one simulator.
    const QStringList connect { u"--model"_s, model, u"--connect"_s, sim.tcp() };
    const QString number = QString::number(c.mv);
    // The reply printed by this setting run is compared later with a separate read, so it has to
    // show the state after the change.
    const CliResult set = home.run(
        QStringList { u"mv"_s, number, u"--on"_s, u"--layout"_s, QString::fromUtf16(c.name), u"--json"_s }
        + connect);
    ASSERT_EQ(set.code, 0) << set.err.toStdString();
    const CliResult read = home.run(QStringList { u"mv"_s, number, u"--json"_s } + connect);
    ASSERT_EQ(read.code, 0) << read.err.toStdString();
    // What the setting run printed must equal what a fresh client reads back.
    EXPECT_EQ(parseJson(read), parseJson(set));

    const QJsonObject j = parseJson(read);
    EXPECT_TRUE(j[u"enabled"_s].toBool());
    // The expected rectangles come from the client's own layout code, so the test checks that the
    // simulator agrees with that code rather than with fixed numbers.
    const QList<QRect> rects = MvModel::LayoutRects(c.layout, MvCanvas {});
    const QJsonArray windows = j[u"windows"_s].toArray();
    // Four windows come back for every layout. A layout with fewer rectangles leaves the remaining
    // windows hidden.
    ASSERT_EQ(windows.size(), 4);
    for (int w = 1; w <= 4; ++w) {
        const QJsonObject win = windows[w - 1].toObject();
        // Window w is shown only when the layout has a rectangle for it. If LayoutRects gives two
        // rectangles, windows 1 and 2 are shown and windows 3 and 4 are hidden.
        EXPECT_EQ(win[u"show"_s].toBool(), w <= rects.size()) << "window " << w;
        // Layers count down from window order: window 1 gets layer 4 and window 4 gets layer 1.
        EXPECT_EQ(win[u"layer"_s].toInt(), 5 - w) << "window " << w;
        if (w > rects.size())
            continue;
        const QRect &r = rects.at(w - 1);
        // view is the array [x, y, width, height] of the matching rectangle.
        EXPECT_EQ(win[u"view"_s].toArray(), (QJsonArray { r.x(), r.y(), r.width(), r.height() }))
            << "window " << w;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MvLayouts,
    ::testing::Values(LayoutCase { u"full", MvModel::Layout::FullScreen, u"QK-HM88M", 2 },
        LayoutCase { u"pip", MvModel::Layout::Pip, u"QK-HM88M", 1 },
        LayoutCase { u"quad", MvModel::Layout::Quad, u"QK-HM88M", 2 },
        LayoutCase { u"big3", MvModel::Layout::BigThree, u"QK-HM88M", 2 },
        // The third multiviewer of the 9-output model: windows 2-4 sit on outputs 10-12.
        LayoutCase { u"quad", MvModel::Layout::Quad, u"QK-VW99", 3 }),
    [](const ::testing::TestParamInfo<LayoutCase> &info) {
        // Builds names such as quad_3_VW99 from name "quad", mv 3 and model "QK-VW99". The first
        // three characters of the model are dropped.
        return QString::fromUtf16(info.param.name).toStdString() + "_" + std::to_string(info.param.mv) + "_"
            + QString::fromUtf16(info.param.model).mid(3).toStdString();
    });

TEST(QuillonCliMv, WindowEditsGoThroughTheClamps)
{
    ClientHome home;
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    const QStringList connect { u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp() };
    // The quad layout comes first, so window 3 has a rectangle and a layer before it is edited.
    ASSERT_EQ(
        home.run(QStringList { u"mv"_s, u"2"_s, u"--on"_s, u"--layout"_s, u"quad"_s } + connect).code, 0);
    // One run sets the audio and every edit of window 3. The view width 5000 and the crop width
    // 200 are larger than the values the device keeps.
    const CliResult r
        = home.run(QStringList { u"mv"_s, u"2"_s, u"--audio"_s, u"WIN3"_s, u"--window"_s, u"3"_s,
                       u"--input"_s, u"7"_s, u"--view"_s, u"100,20,5000,300"_s, u"--crop"_s, u"5,5,200,50"_s,
                       u"--layer"_s, u"top"_s, u"--show"_s, u"off"_s }
            + connect);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"audio WIN3"_s)) << r.out.toStdString();
    const QJsonObject j = parseJson(home.run(QStringList { u"mv"_s, u"2"_s, u"--json"_s } + connect));
    const QJsonObject win = j[u"windows"_s].toArray()[2].toObject();
    // The expected view moves x from 100 to 0 and caps the width at 1920, while y 20 and height
    // 300 stay as sent.
    EXPECT_EQ(win[u"view"_s].toArray(), (QJsonArray { 0, 20, 1920, 300 }));
    // The crop keeps 5, 5 and height 50, but its width of 200 is expected back as 95.
    EXPECT_EQ(win[u"crop"_s].toArray(), (QJsonArray { 5, 5, 95, 50 }));
    // On this four-window layout, "top" means layer 4, the layer window 1 held after the layout.
    EXPECT_EQ(win[u"layer"_s].toInt(), 4);
    EXPECT_FALSE(win[u"show"_s].toBool());
    EXPECT_EQ(win[u"input"_s].toInt(), 7);
    EXPECT_EQ(j[u"audio"_s].toString(), u"WIN3"_s);
    // Window 1 was on top and moved down one layer.
    EXPECT_EQ(j[u"windows"_s].toArray()[0].toObject()[u"layer"_s].toInt(), 3);

    // --no-crop alone changes only the crop. The printed line shows that the hidden state, layer,
    // input and clamped view from the earlier run all survived.
    const CliResult off
        = home.run(QStringList { u"mv"_s, u"2"_s, u"--window"_s, u"3"_s, u"--no-crop"_s } + connect);
    ASSERT_EQ(off.code, 0) << off.err.toStdString();
    EXPECT_TRUE(off.out.contains(u"Window 3: hidden, layer 4, input 7, view 0,20,1920,300, crop off"_s))
        << off.out.toStdString();
}

// Each refused command exits with code 2 and one line on stderr, and the exchange log shows that
// no SET was sent.
TEST(QuillonCliMv, RefusalsSendNothing)
{
    ClientHome home;
    SimProcess sim;
    ASSERT_TRUE(sim.start(u"QK-HM88M"_s));
    const QString log = home.dir.filePath(u"exchange.log"_s);
    const QStringList connect { u"--model"_s, u"QK-HM88M"_s, u"--connect"_s, sim.tcp(), u"--log"_s, log };
    // A raw command makes outputs 5-8 a video wall before the log is cleared, which gives
    // multiviewer 2 the refusal checked first.
    ASSERT_EQ(
        home.run(QStringList { u"send"_s, u"SET OUT5 TVWALL 1 1 2 2 1 1 0 0 0 0"_s } + connect).code, 0);
    // The log is deleted after setup, so any SET found later must have come from the refused
    // commands.
    QFile::remove(log);

    const struct
    {
        QStringList args;
        const char16_t *message;
    } cases[] = {
        { { u"mv"_s, u"2"_s, u"--on"_s }, u"outputs 5-8 carry a video wall" },
        { { u"mv"_s, u"3"_s }, u"multiviewer 3 does not exist" },
        { { u"mv"_s, u"1"_s, u"--audio"_s, u"LOUD"_s }, u"audio source LOUD" },
        { { u"mv"_s, u"1"_s, u"--window"_s, u"1"_s, u"--view"_s, u"1,2,3"_s }, u"--view wants four numbers" },
        { { u"mv"_s, u"1"_s, u"--show"_s, u"on"_s }, u"--show need --window" },
    };
    for (const auto &c : cases) {
        const CliResult r = home.run(c.args + connect);
        EXPECT_EQ(r.code, 2) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf16(c.message))) << r.err.toStdString();
        // Each refusal is exactly one line of error output.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
    QFile file(log);
    const QString sent = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // Only SET lines count. Queries the client sends while it decides to refuse may still appear
    // in the log.
    EXPECT_FALSE(sent.contains(u"SET "_s)) << sent.toStdString();

    // Names a model that the refusal message says has no multiviewer. This run has no --log, so
    // only the exit code and message are checked.
    const CliResult none
        = home.run({ u"mv"_s, u"1"_s, u"--model"_s, u"QK-HM42"_s, u"--connect"_s, sim.tcp() });
    EXPECT_EQ(none.code, 2);
    EXPECT_TRUE(none.err.contains(u"has no multiviewer"_s)) << none.err.toStdString();
}

} // namespace
} // namespace qk
