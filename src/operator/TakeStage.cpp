/*
 * Holds take mode's staged routes as an ordered output → input map and turns them into commands.
 * stage() refuses numbers below 1 and outputs the optional lock check reports as locked. BatchesOf
 * groups the map into one command per input. RoutesNotTaken compares the staged map with the
 * routing read back after the take.
 */
#include "operator/TakeStage.h"

#include "link/CommandText.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace qk {

QString RouteBatch::command() const
{
    QStringList items;
    for (const int o : outputs)
        items.append(QString::number(o));
    return CommandText::SetInVideoOut(input, items.join(u','));
}

QList<RouteBatch> BatchesOf(const QMap<int, int> &routes)
{
    QMap<int, QList<int>> byInput;
    for (auto it = routes.cbegin(); it != routes.cend(); ++it)
        byInput[it.value()].append(it.key()); // the map is ordered, so outputs come ascending
    QList<RouteBatch> batches;
    for (auto it = byInput.cbegin(); it != byInput.cend(); ++it)
        batches.append({ it.key(), it.value() });
    return batches;
}

TakeStage::TakeStage(LockCheck isLocked)
    : m_isLocked(std::move(isLocked))
{ }

bool TakeStage::stage(int output, int input)
{
    if (output < 1 || input < 1 || (m_isLocked && m_isLocked(output)))
        return false;
    m_routes.insert(output, input);
    return true;
}

bool TakeStage::unstage(int output)
{
    return m_routes.remove(output) > 0;
}

void TakeStage::clear()
{
    m_routes.clear();
}

QMap<int, int> RoutesNotTaken(const QMap<int, int> &staged, const QList<int> &route)
{
    QMap<int, int> missing;
    for (auto it = staged.cbegin(); it != staged.cend(); ++it) {
        const int o = it.key();
        // route is indexed by output number; an output past its end counts as not taken.
        if (o >= route.size() || route.at(o) != it.value())
            missing.insert(o, it.value());
    }
    return missing;
}

} // namespace qk
