#pragma once

#include <QList>

#include "platform/DialogService.h"

namespace qk::test {

// Records every box and answers with the answers the test queued (Ok when none is left).
class FakeDialogService : public DialogService
{
public:
    struct Shown
    {
        QString text;
        QString title;
        Buttons buttons;
        Icon icon;
    };

    void setNextAnswer(Answer answer) { m_answers.append(answer); }
    const QList<Shown> &shown() const { return m_shown; }
    void clear()
    {
        m_shown.clear();
        m_answers.clear();
    }

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) override
    {
        m_shown.append({ text, title, buttons, icon });
        return m_answers.isEmpty() ? Answer::Ok : m_answers.takeFirst();
    }

private:
    QList<Shown> m_shown;
    QList<Answer> m_answers;
};

} // namespace qk::test
