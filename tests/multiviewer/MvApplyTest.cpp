/*
 * Checks MvApply, which turns a change mask on one multiviewer group into SET commands and sends
 * them. plan is tested as pure text: a layout or a single edit goes in, and the exact command list
 * comes out. run is tested through test::MvRig, whose answer hook fills reply slots and whose
 * onPump hook lets a test re-enter run or edit the mask while the upload waits. Group gives
 * multiviewer 2 valid quad views, full crops, layers 4 down to 1, shown windows and muted audio,
 * so every case starts from a known state.
 */
#include "MvRig.h"

#include "multiviewer/MvApply.h"
#include "multiviewer/MvChangeMask.h"
#include "multiviewer/MvModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

const MvCanvas kFullHd;

// Keeps only the text of each command. Reply slots and wait settings are checked separately in
// WaitsOnlyForGeometryCropAndAudio.
QStringList texts(const QList<MvApply::Command> &commands)
{
    QStringList list;
    for (const MvApply::Command &c : commands)
        list.append(c.text);
    return list;
}

// Multiviewer 2 (outputs 5-8) with four windows read from the device.
struct Group : test::MvRig
{
    Group()
    {
        const QStringList views { u"0,0,960,540"_s, u"960,0,960,540"_s, u"0,540,960,540"_s,
            u"960,540,960,540"_s };
        for (int w = 1; w <= 4; ++w) {
            // Window w lives at slot 4 + w, so windows 1-4 are outputs 5-8. Their layers run 4, 3,
            // 2, 1.
            state.MvEnable[4 + w] = u"ON"_s;
            state.MvViewWin[4 + w] = views.at(w - 1);
            state.MvCropWin[4 + w] = u"0,0,100,100"_s;
            state.MvLayerWin[4 + w] = QString::number(5 - w);
            state.MvShowWin[4 + w] = u"ON"_s;
            state.MvAudioSrc[4 + w] = u"MUTE"_s;
        }
    }
};

TEST(MvApplyPlan, LayoutAndSingleEdits)
{
    Group g;
    const int first = 5;
    MvModel::ApplyLayout(g.state, first, MvModel::Layout::Pip, kFullHd);
    // Commands go out per window in the order view, layer, show. Windows 3 and 4 are not part of
    // Pip, so they keep their old views and get show OFF. Values are sent in hex: for example the
    // view 960,0,960,540 becomes 03 C0 00 00 03 C0 02 1C.
    EXPECT_EQ(texts(MvApply::plan(g.state, first, 0x2700F, kFullHd)),
        (QStringList { u"SET OUT5 MV-VIEWWIN1 05 A0 00 00 01 E0 01 0E"_s, u"SET OUT5 LAYER-WIN1 4"_s,
            u"SET OUT5 MV-SHOWWIN1 ON"_s, u"SET OUT6 MV-VIEWWIN2 00 00 00 00 07 80 04 38"_s,
            u"SET OUT6 LAYER-WIN2 3"_s, u"SET OUT6 MV-SHOWWIN2 ON"_s,
            u"SET OUT7 MV-VIEWWIN3 00 00 02 1C 03 C0 02 1C"_s, u"SET OUT7 LAYER-WIN3 2"_s,
            u"SET OUT7 MV-SHOWWIN3 OFF"_s, u"SET OUT8 MV-VIEWWIN4 03 C0 02 1C 03 C0 02 1C"_s,
            u"SET OUT8 LAYER-WIN4 1"_s, u"SET OUT8 MV-SHOWWIN4 OFF"_s }));

    const struct
    {
        const char *name;
        std::function<int(DeviceState &)> edit;
        QStringList commands;
    } cases[] = {
        { "crop on",
            [](DeviceState &s) {
                // In hex, 10,0,80,100 becomes 0A 00 50 64.
                s.MvCropWin[5] = u"10,0,80,100"_s;
                return 0x8001;
            },
            { u"SET OUT5 MV-CROPWIN1 0A 00 50 64"_s } },
        { "crop off",
            [](DeviceState &s) {
                s.MvCropWin[6] = u"0,0,0,0"_s;
                return 0x8002;
            },
            { u"SET OUT6 MV-CROPWIN2 00 00 00 00"_s } },
        { "window moved",
            [](DeviceState &s) {
                s.MvViewWin[6] = u"960,0,960,540"_s;
                return 0x1002;
            },
            { u"SET OUT6 MV-VIEWWIN2 03 C0 00 00 03 C0 02 1C"_s } },
        { "layer", [](DeviceState &s) { return MvModel::LayerTop(s, 5, 3); },
            { u"SET OUT5 LAYER-WIN1 3"_s, u"SET OUT6 LAYER-WIN2 2"_s, u"SET OUT7 LAYER-WIN3 4"_s,
                u"SET OUT8 LAYER-WIN4 1"_s } },
        { "show",
            [](DeviceState &s) {
                s.MvShowWin[8] = QString();
                return 0x20008;
            },
            { u"SET OUT8 MV-SHOWWIN4 OFF"_s } },
        // An entry with several codes sends its first one: "|" would split the command.
        { "audio",
            [](DeviceState &s) {
                for (int o = 5; o <= 8; ++o)
                    s.MvAudioSrc[o] = u"WIN2|W2"_s;
                return 0x10000;
            },
            { u"SET OUT5 MV-AUDIOSRC WIN2"_s } },
        // The attribute bits are shared: window 1's crop and window 2's position send both.
        { "shared attributes", [](DeviceState &) { return 0x1000 | 0x8000 | 0x3; },
            { u"SET OUT5 MV-VIEWWIN1 00 00 00 00 03 C0 02 1C"_s, u"SET OUT5 MV-CROPWIN1 00 00 64 64"_s,
                u"SET OUT6 MV-VIEWWIN2 03 C0 00 00 03 C0 02 1C"_s, u"SET OUT6 MV-CROPWIN2 00 00 64 64"_s } },
    };
    for (const auto &c : cases) {
        // A fresh Group for each case keeps one edit from carrying into the next.
        Group one;
        const int mask = c.edit(one.state);
        EXPECT_EQ(texts(MvApply::plan(one.state, first, mask, kFullHd)), c.commands) << c.name;
    }
}

TEST(MvApplyPlan, WaitsOnlyForGeometryCropAndAudio)
{
    Group g;
    const QList<MvApply::Command> plan = MvApply::plan(g.state, 5, 0x3F001, kFullHd);
    // Each command names the reply slot it waits on. Layer and show have none, so they are sent
    // without a wait.
    ASSERT_EQ(plan.size(), 5);
    EXPECT_EQ(plan.at(0).slot, &DeviceState::ReplyMvViewWin);
    EXPECT_EQ(plan.at(0).keepOnFailure, 0x3001);
    EXPECT_EQ(plan.at(1).slot, &DeviceState::ReplyMvCropWin);
    EXPECT_EQ(plan.at(2).slot, nullptr); // layer
    EXPECT_EQ(plan.at(3).slot, nullptr); // show
    EXPECT_EQ(plan.at(4).slot, &DeviceState::ReplyMvAudioSrc);
    EXPECT_EQ(plan.at(4).waitCount, 10);
    // A window without a valid view sends no geometry.
    g.state.MvViewWin[5] = u"1,2"_s;
    // With a two-field view text, nothing at all goes out for window 1, even with the crop bit
    // marked as well.
    EXPECT_EQ(texts(MvApply::plan(g.state, 5, 0x9001, kFullHd)), QStringList {});
}

// The device answers the geometry, crop and audio commands, except the ones in `silent`.
void answerAll(Group &g, const QStringList &silent = {})
{
    // silent is copied into the lambda, while g is captured by reference and must outlive it.
    g.answer = [&g, silent](const QString &command) {
        if (silent.contains(command))
            return;
        if (command.contains(u"MV-VIEWWIN"_s))
            g.state.ReplyMvViewWin = u"ok"_s;
        else if (command.contains(u"MV-CROPWIN"_s))
            g.state.ReplyMvCropWin = u"ok"_s;
        else if (command.contains(u"MV-AUDIOSRC"_s))
            g.state.ReplyMvAudioSrc = u"ok"_s;
    };
}

TEST(MvApplyRun, ClearsWhatWasSentAndKeepsEditsMadeDuringTheWaits)
{
    Group g;
    answerAll(g);
    MvApply apply(g.sender, g.state);
    MvChangeMask mask;
    mask.markWindow(1, MvMask::kPosition);
    int reentries = 0;
    // Each re-entry during the wait must return Busy. On the first one, window 2's crop is marked
    // mid-upload.
    g.onPump = [&] {
        // The auto-apply tick and an arrow step arrive while the upload waits.
        if (apply.run(5, mask, kFullHd) == MvApply::Outcome::Busy)
            ++reentries;
        if (reentries == 1)
            mask.markWindow(2, MvMask::kCrop);
    };
    EXPECT_EQ(apply.run(5, mask, kFullHd), MvApply::Outcome::Done);
    EXPECT_GE(reentries, 1);
    g.take();
    EXPECT_EQ(g.written, QStringList { u"SET OUT5 MV-VIEWWIN1 00 00 00 00 03 C0 02 1C"_s });
    // Only the sent bits are cleared. Window 2's crop, marked during the wait, stays at 0x8002 and
    // makes auto-apply due.
    EXPECT_EQ(mask.value(), 0x8002);
    EXPECT_TRUE(mask.autoApplyDue());
}

TEST(MvApplyRun, AnUnansweredCommandKeepsItsWindowPendingWithoutRetry)
{
    Group g;
    answerAll(g, { u"SET OUT6 MV-VIEWWIN2 03 C0 00 00 03 C0 02 1C"_s });
    MvApply apply(g.sender, g.state);
    MvChangeMask mask;
    mask.mark(0x1003 | 0x10000);
    EXPECT_EQ(apply.run(5, mask, kFullHd), MvApply::Outcome::Failed);
    // The answered commands' bits are cleared. Window 2 keeps its position bit: pending, but with
    // no automatic retry until another edit.
    EXPECT_EQ(mask.value(), 0x1002);
    EXPECT_TRUE(mask.pending());
    EXPECT_FALSE(mask.autoApplyDue());
    // The next edit lets auto-apply upload again, the failed window with it.
    mask.markWindow(3, MvMask::kSize);
    EXPECT_TRUE(mask.autoApplyDue());
    // The old answer hook is cleared first, then answerAll installs one with no silent commands.
    g.answer = {};
    answerAll(g);
    EXPECT_EQ(apply.run(5, mask, kFullHd), MvApply::Outcome::Done);
    EXPECT_EQ(mask.value(), 0);
}

TEST(MvApplyRun, ExtraSlotsOfTheNineOutputModel)
{
    test::MvRig rig(9);
    // The nine-output model has 12 slots, so window 2 of the group at 9 is OUT10.
    ASSERT_EQ(rig.state.VideoOutputSlots(), 12);
    rig.state.MvViewWin[10] = u"0,0,960,540"_s;
    MvChangeMask mask;
    mask.markWindow(2, MvMask::kPosition);
    EXPECT_EQ(texts(MvApply::plan(rig.state, 9, mask.value(), kFullHd)),
        QStringList { u"SET OUT10 MV-VIEWWIN2 00 00 00 00 03 C0 02 1C"_s });
}

} // namespace
} // namespace qk
