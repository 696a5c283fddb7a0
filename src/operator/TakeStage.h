#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace qk {

// One command of a batch: one input to the outputs it goes to, ascending.
struct RouteBatch
{
    int input = 0;
    QList<int> outputs;

    // "SET IN<input> VIDEO OUT<o>,<o>..."
    QString command() const;
    friend bool operator==(const RouteBatch &, const RouteBatch &) = default;
};

// Routes grouped by input, one batch per input in input order: output -> input.
QList<RouteBatch> BatchesOf(const QMap<int, int> &routes);

// The routes of take mode: staged by clicks and the output menu, sent together on take. An
// output holds at most one staged input; staging it again replaces that.
class TakeStage
{
public:
    using LockCheck = std::function<bool(int output)>;

    // isLocked: refuses staging to a locked output (none is locked without it).
    explicit TakeStage(LockCheck isLocked = {});

    // False (nothing staged) for a locked output or numbers below 1.
    bool stage(int output, int input);
    bool unstage(int output);
    void clear();
    int count() const { return int(m_routes.size()); }
    bool isEmpty() const { return m_routes.isEmpty(); }
    // The staged input of an output; 0 when none.
    int stagedInput(int output) const { return m_routes.value(output, 0); }
    // output -> input.
    const QMap<int, int> &routes() const { return m_routes; }
    QList<RouteBatch> batches() const { return BatchesOf(m_routes); }

private:
    LockCheck m_isLocked;
    QMap<int, int> m_routes;
};

// The staged routes the routing read after a take does not show: output -> staged input.
QMap<int, int> RoutesNotTaken(const QMap<int, int> &staged, const QList<int> &route);

} // namespace qk
