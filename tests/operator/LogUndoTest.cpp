/*
 * Table test of LastUndoableAction, which takes a log list and a device key. Each row expects
 * either no action or the newest batch on that device that is not an Undo line and has not been
 * named by a later line's undoes, with its changes in log order.
 */
#include "operator/LogUndo.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Fills only the fields that undo selection reads; time, name and user stay default.
SwitchLogEntry line(const QString &device, SwitchSource source, const QString &batch, int output, int from,
    int to, const QString &undoes = {})
{
    SwitchLogEntry e;
    e.deviceKey = device;
    e.source = source;
    e.batch = batch;
    e.output = output;
    e.previousInput = from;
    e.newInput = to;
    e.undoes = undoes;
    return e;
}

TEST(LogUndo, FindsTheNewestActionNotUndoneOnTheDevice)
{
    using S = SwitchSource;
    const QString dev = u"00:1A:2B:3C:4D:5E"_s;
    // Batch "b" spans two lines with another device's line between them; the last line is a panel
    // line with no batch, which undo passes over.
    const QList<SwitchLogEntry> log {
        line(dev, S::Click, u"a"_s, 1, 1, 2),
        line(dev, S::Take, u"b"_s, 2, 1, 3),
        line(u"003"_s, S::Client, u"x"_s, 1, 1, 4),
        line(dev, S::Take, u"b"_s, 3, 2, 3),
        line(dev, S::Panel, QString(), 4, 1, 5),
    };
    const struct
    {
        const char *name;
        QList<SwitchLogEntry> lines;
        QString batch; // empty: nothing to undo
        // Each change is output, previous input, new input, matching the line's order of fields.
        QList<RouteChange> changes;
    } rows[] = {
        { "newest batch, its lines in order", log, u"b"_s, { { 2, 1, 3 }, { 3, 2, 3 } } },
        { "undone batches are passed over",
            log
                + QList { line(dev, S::Undo, u"u1"_s, 2, 3, 1, u"b"_s),
                    line(dev, S::Undo, u"u1"_s, 3, 3, 2, u"b"_s) },
            u"a"_s, { { 1, 1, 2 } } },
        { "another spelling of the key", QList { line(u"00:1a:2b:3c:4d:5e"_s, S::Client, u"c"_s, 6, 0, 1) },
            u"c"_s, { { 6, 0, 1 } } },
        { "panel and undo lines alone",
            QList { line(dev, S::Panel, QString(), 1, 1, 2), line(dev, S::Undo, u"u"_s, 1, 2, 1, u"gone"_s) },
            QString(), {} },
        { "every action undone",
            log
                + QList { line(dev, S::Undo, u"u1"_s, 2, 3, 1, u"b"_s),
                    line(dev, S::Undo, u"u2"_s, 1, 2, 1, u"a"_s) },
            QString(), {} },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<UndoAction> a = LastUndoableAction(row.lines, dev);
        // ASSERT leaves the whole test on a mismatch, so later rows are not run.
        ASSERT_EQ(a.has_value(), !row.batch.isEmpty());
        if (a) {
            EXPECT_EQ(a->batch, row.batch);
            EXPECT_EQ(a->changes, row.changes);
        }
    }
}

} // namespace
} // namespace qk
