#pragma once

// Collects the messages logged while it lives instead of printing them, with the given
// logging rules in force (QT_LOGGING_RULES syntax; empty: the categories' defaults).

#include <QList>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace qk::test {

class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    explicit LogCapture(const QString &rules = {})
        : m_previousCapture(s_current)
    {
        s_current = this;
        QLoggingCategory::setFilterRules(rules);
        m_previousHandler = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previousHandler);
        QLoggingCategory::setFilterRules({});
        s_current = m_previousCapture;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The texts logged in `category` with `type`.
    QStringList texts(const QString &category, QtMsgType type = QtDebugMsg) const
    {
        QStringList found;
        for (const Line &line : m_lines)
            if (line.category == category && line.type == type)
                found << line.text;
        return found;
    }
    const QList<Line> &lines() const { return m_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_current)
            s_current->m_lines.append({ type, QString::fromLatin1(context.category), text });
    }

    // qInstallMessageHandler takes a plain function: it finds the capture in force here.
    static inline LogCapture *s_current = nullptr;
    LogCapture *m_previousCapture = nullptr;
    QtMessageHandler m_previousHandler = nullptr;
    QList<Line> m_lines;
};

} // namespace qk::test
