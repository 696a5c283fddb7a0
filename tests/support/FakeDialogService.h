#pragma once

#include <QList>

#include "platform/DialogService.h"

namespace qk::test {

// Records every box and answers with the answers the test queued (Ok when none is left). File
// dialogs and input boxes answer with the texts queued for them (empty, as cancelled, when
// none is left).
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

    struct Asked
    {
        QString kind; // "open", "save" or "input"
        QString title;
        QString start; // the start path, or the input box's prompt
        QString extra; // the filter, or the input box's default text
    };

    void setNextAnswer(Answer answer) { m_answers.append(answer); }
    void setNextText(const QString &text) { m_texts.append(text); }
    const QList<Asked> &asked() const { return m_asked; }
    const QList<Shown> &shown() const { return m_shown; }
    void clear()
    {
        m_shown.clear();
        m_answers.clear();
        m_asked.clear();
        m_texts.clear();
    }

    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) override
    {
        m_shown.append({ text, title, buttons, icon });
        return m_answers.isEmpty() ? Answer::Ok : m_answers.takeFirst();
    }

    QString openFileName(const QString &title, const QString &startPath, const QString &filter) override
    {
        return ask(QStringLiteral("open"), title, startPath, filter);
    }
    QString saveFileName(const QString &title, const QString &startPath, const QString &filter) override
    {
        return ask(QStringLiteral("save"), title, startPath, filter);
    }
    QString inputText(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        return ask(QStringLiteral("input"), title, prompt, defaultText);
    }

private:
    QString ask(const QString &kind, const QString &title, const QString &start, const QString &extra)
    {
        m_asked.append({ kind, title, start, extra });
        return m_texts.isEmpty() ? QString() : m_texts.takeFirst();
    }

    QList<Shown> m_shown;
    QList<Answer> m_answers;
    QList<Asked> m_asked;
    QList<QString> m_texts;
};

} // namespace qk::test
