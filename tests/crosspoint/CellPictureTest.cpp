/*
 * Table-driven check of ChooseCellPicture, which turns the facts about one crosspoint cell into
 * the picture drawn for it. Each case names the rule it probes, and together they fix the order of
 * those rules. Unrouted cells are shaded by column parity, or get their own picture in the
 * fourth-multiviewer column. A routed freeze beats a routed black screen, and both beat the signal
 * and display state. Active and inactive pictures then depend on the row kind.
 */
#include <gtest/gtest.h>

#include "crosspoint/CellPicture.h"

using namespace Qt::StringLiterals;

namespace qk {
namespace {

TEST(CellPicture, FollowsTheRulesInOrder)
{
    struct Case
    {
        const char *what;
        CellFacts facts;
        CellPicture expected;
    };
    // The short aliases only keep each table row on one line.
    const int plain = DisplayCell::kPlain, wall = DisplayCell::kWall, mv = DisplayCell::kMultiviewer,
              audio = DisplayCell::kAudio;
    // In these rows a cell counts as routed when its first two numbers match. The fields that
    // follow are the freeze and black flag texts, input signal, display present, row kind and the
    // fourth-multiviewer flag. Only the text "1" turns a flag on, as the last case shows.
    const Case cases[] = {
        { "unrouted odd column", { 3, 2, {}, {}, true, true, plain, false }, CellPicture::Empty },
        { "unrouted even column", { 2, 3, {}, {}, true, true, plain, false }, CellPicture::Gray },
        { "unrouted, nothing routed", { 1, 0, {}, {}, true, true, plain, false }, CellPicture::Empty },
        { "unrouted MV4 cell", { 4, 1, {}, {}, true, true, plain, true }, CellPicture::EmptyMv4 },
        { "unrouted frozen output stays empty", { 2, 1, u"1"_s, u"1"_s, true, true, plain, false },
            CellPicture::Gray },
        { "freeze wins over black", { 2, 2, u"1"_s, u"1"_s, true, true, plain, false }, CellPicture::Freeze },
        { "freeze even when inactive", { 2, 2, u"1"_s, {}, false, false, audio, false },
            CellPicture::Freeze },
        { "black screen", { 2, 2, u"0"_s, u"1"_s, true, true, plain, false }, CellPicture::Blank },
        { "plain active", { 5, 5, u"0"_s, u"0"_s, true, true, plain, false }, CellPicture::On },
        { "wall active", { 5, 5, {}, {}, true, true, wall, false }, CellPicture::OnWall },
        { "multiviewer active", { 5, 5, {}, {}, true, true, mv, false }, CellPicture::OnMultiviewer },
        { "audio active", { 5, 5, {}, {}, true, true, audio, false }, CellPicture::OnAudio },
        { "no input signal", { 5, 5, {}, {}, false, true, plain, false }, CellPicture::OnNotActive },
        { "no display", { 5, 5, {}, {}, true, false, wall, false }, CellPicture::OnNotActive },
        { "multiviewer inactive", { 5, 5, {}, {}, false, false, mv, false }, CellPicture::OnNotActive },
        { "audio inactive", { 5, 5, {}, {}, false, true, audio, false }, CellPicture::OnNotActiveAudio },
        { "MV4 routed is bright without signal", { 4, 4, {}, {}, false, false, plain, true },
            CellPicture::On },
        { "MV4 routed wall row", { 4, 4, {}, {}, false, false, wall, true }, CellPicture::OnWall },
        { "flag text other than 1 is off", { 5, 5, u"ON"_s, u"01"_s, true, true, plain, false },
            CellPicture::On },
    };
    // Comparing names rather than enum values makes a failure print readable pictures next to the
    // case label.
    for (const Case &c : cases)
        EXPECT_EQ(CellPictureName(ChooseCellPicture(c.facts)), CellPictureName(c.expected)) << c.what;
}

} // namespace
} // namespace qk
