#pragma once

// The short device information (frmSHORT): a few lines about the selected device.
// Closes by itself about 21 seconds after the last click.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace qk {

class ShortInfoDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCountdown = 20;

    explicit ShortInfoDialog(QWidget *parent = nullptr);

    // The device's lines. Set after the language file is applied, which may carry a text
    // for the box: the device information wins.
    void setText(const QString &text);

    int countdown() const { return m_countdown; }
    // One tick of TimerOK (1 s).
    void tick();
    // A click on the box or its text starts the countdown again.
    void restartCountdown() { m_countdown = kCountdown; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_ok = nullptr;
    QTimer *m_timer = nullptr;
    // The OK caption as the window was loaded (after the language file was applied).
    QString m_okCaption;
    int m_countdown = kCountdown;
};

} // namespace qk
