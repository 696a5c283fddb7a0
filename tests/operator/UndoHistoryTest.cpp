/*
 * Checks UndoHistory's per-device stacks and the routes an UndoAction derives. Each action holds a
 * batch name, a device key and RouteChange triples of output, previous input and new input. The
 * tests record, read back and drop actions by key, then compare undoRoutes and changedSince
 * against hand-built maps and 1-based routing lists.
 */
#include "operator/UndoHistory.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

UndoAction action(const QString &batch, const QString &key, const QList<RouteChange> &changes)
{
    return { batch, key, changes };
}

TEST(UndoHistory, WalksBackPerDeviceAndKeepsOnlyActionsThatChangedSomething)
{
    UndoHistory h;
    h.record(action(u"a"_s, u"001"_s, { { 1, 2, 3 } }));
    h.record(action(u"b"_s, u"002"_s, { { 1, 1, 4 } }));
    h.record(action(u"c"_s, u"001"_s, { { 2, 1, 5 } }));
    // An action with no changes is not kept, so the last action for 001 is still c, and dropping c
    // reveals a.
    h.record(action(u"empty"_s, u"001"_s, {}));
    ASSERT_TRUE(h.last(u"001"_s));
    EXPECT_EQ(h.last(u"001"_s)->batch, u"c"_s);
    h.dropLast(u"001"_s);
    EXPECT_EQ(h.last(u"001"_s)->batch, u"a"_s);
    h.dropLast(u"001"_s);
    EXPECT_FALSE(h.canUndo(u"001"_s));
    h.dropLast(u"001"_s); // nothing left: no harm
    EXPECT_EQ(h.last(u"002"_s)->batch, u"b"_s);
    EXPECT_FALSE(h.canUndo(u"unknown"_s));

    // Five more actions than the depth, all for one key, leave exactly kDepth; which ones survive
    // isn't checked here.
    for (int k = 0; k < UndoHistory::kDepth + 5; ++k)
        h.record(action(QString::number(k), u"003"_s, { { 1, 1, 2 } }));
    EXPECT_EQ(h.depth(u"003"_s), UndoHistory::kDepth);
}

TEST(UndoHistory, UndoRoutesAndChangesSinceFollowTheRouting)
{
    const UndoAction a = action(u"a"_s, u"001"_s, { { 1, 2, 3 }, { 4, 2, 3 }, { 6, 0, 3 }, { 7, 3, 3 } });
    // Unknown previous inputs and outputs that did not move are left alone.
    EXPECT_EQ(a.undoRoutes(), (QMap<int, int> { { 1, 2 }, { 4, 2 } }));

    const struct
    {
        QList<int> route;
        // Index k of route is output k's input as read back; index 0 is unused.
        QList<int> changed;
    } rows[] = {
        { { 0, 3, 9, 9, 3, 9, 3, 3 }, {} }, { { 0, 3, 9, 9, 1, 9, 3, 3 }, { 4 } },
        { { 0, 2, 9, 9, 3, 9, 3 }, { 1, 7 } }, // a short list: output 7 unknown
    };
    for (const auto &row : rows)
        EXPECT_EQ(a.changedSince(row.route), row.changed);
}

} // namespace
} // namespace qk
