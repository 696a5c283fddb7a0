#include "operator/TakeStage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

TEST(TakeStage, BatchesGroupByInputInInputOrder)
{
    const struct
    {
        QMap<int, int> routes; // output -> input
        QStringList commands;
    } rows[] = {
        { {}, {} },
        { { { 3, 2 } }, { u"SET IN2 VIDEO OUT3"_s } },
        // Staged in any order, sent one command per input, inputs and outputs ascending.
        { { { 7, 5 }, { 1, 2 }, { 4, 5 }, { 2, 1 }, { 3, 2 } },
            { u"SET IN1 VIDEO OUT2"_s, u"SET IN2 VIDEO OUT1,3"_s, u"SET IN5 VIDEO OUT4,7"_s } },
    };
    for (const auto &row : rows) {
        QStringList commands;
        for (const RouteBatch &b : BatchesOf(row.routes))
            commands << b.command();
        EXPECT_EQ(commands, row.commands);
    }
}

TEST(TakeStage, StagingReplacesRefusesLockedAndClears)
{
    TakeStage stage([](int o) { return o == 4; });
    EXPECT_TRUE(stage.stage(1, 3));
    EXPECT_TRUE(stage.stage(2, 3));
    EXPECT_TRUE(stage.stage(1, 6)); // the output's newer choice wins
    EXPECT_FALSE(stage.stage(4, 1)); // locked
    EXPECT_FALSE(stage.stage(0, 1));
    EXPECT_FALSE(stage.stage(5, 0));
    EXPECT_EQ(stage.count(), 2);
    EXPECT_EQ(stage.stagedInput(1), 6);
    EXPECT_EQ(stage.stagedInput(4), 0);
    EXPECT_EQ(stage.batches(), (QList<RouteBatch> { { 3, { 2 } }, { 6, { 1 } } }));

    EXPECT_TRUE(stage.unstage(2));
    EXPECT_FALSE(stage.unstage(2));
    EXPECT_EQ(stage.count(), 1);
    stage.clear();
    EXPECT_TRUE(stage.isEmpty());
}

TEST(TakeStage, RoutesTheDeviceDidNotTakeAreReported)
{
    const QMap<int, int> staged { { 1, 2 }, { 3, 2 }, { 5, 4 } };
    // 1-based routing lists as read back; output 5 beyond a short list counts as not taken.
    EXPECT_TRUE(RoutesNotTaken(staged, { 0, 2, 9, 2, 9, 4 }).isEmpty());
    EXPECT_EQ(RoutesNotTaken(staged, { 0, 2, 9, 1, 9, 4 }), (QMap<int, int> { { 3, 2 } }));
    EXPECT_EQ(RoutesNotTaken(staged, { 0, 2, 9, 2 }), (QMap<int, int> { { 5, 4 } }));
}

} // namespace
} // namespace qk
