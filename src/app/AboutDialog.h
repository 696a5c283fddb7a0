#pragma once

// The about box (frmABOUT): product and version, what the product is, the
// third-party notices, the licence and the web link. Closes by itself about
// 31 seconds after the last click.

#include <QDialog>

#include "session/AboutTexts.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace qk {

class ShellService;

class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCountdown = 30;

    AboutDialog(const AboutTexts &texts, ShellService &shell, QWidget *parent = nullptr);

    int countdown() const { return m_countdown; }
    // The web address taken from the link text (before its "|").
    QString webAddress() const { return m_webAddress; }

    // One tick of Timer1 (1 s).
    void tick();
    // A click on the box or its texts starts the countdown again.
    void restartCountdown();
    void openWeb();
    void openEula();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void renewOkCaption();

    ShellService &m_shell;
    QString m_eulaPath;
    QString m_webAddress;
    int m_countdown = kCountdown;
    QLabel *m_logo = nullptr;
    QLabel *m_top = nullptr;
    QLabel *m_mid = nullptr;
    QPlainTextEdit *m_other = nullptr;
    QLabel *m_web = nullptr;
    QPushButton *m_eula = nullptr;
    QPushButton *m_ok = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace qk
