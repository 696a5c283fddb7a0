/*
 * A modal, fixed-size box that shows the device's text in a read-only field, with one button that
 * accepts it. On the first show a one-second timer starts counting down from kCountdown. Each tick
 * writes the remaining seconds into the button's caption, and at zero the dialog accepts itself. A
 * press on the dialog or on the text's viewport resets the count, so the box closes only after a
 * quiet spell.
 */
#include "app/ShortInfoDialog.h"

#include "base/Units.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qk {

ShortInfoDialog::ShortInfoDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmSHORT"_s);
    setWindowTitle(u"Краткая информация о приборе"_s);
    setModal(true);
    setFixedSize(TwipsSize(5085, 3885));

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"txt"_s);
    m_text->setGeometry(TwipsRect(300, 240, 4440, 2835));
    m_text->setReadOnly(true);
    // The viewport is filtered because presses on the text edit would not reach the dialog's
    // mousePressEvent.
    m_text->viewport()->installEventFilter(this);

    m_ok = new QPushButton(u"Понятно"_s, this);
    m_ok->setObjectName(u"cmdOK"_s);
    m_ok->setGeometry(TwipsRect(3060, 3240, 1680, 435));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"TimerOK"_s);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ShortInfoDialog::tick);
}

void ShortInfoDialog::setText(const QString &text)
{
    QString shown = text;
    // Turns CRLF endings into "\n", so no carriage returns are left in the field.
    shown.replace(u"\r\n"_s, u"\n"_s);
    m_text->setPlainText(shown);
}

void ShortInfoDialog::showEvent(QShowEvent *event)
{
    // The caption is empty only before the first show, so showing the box again neither restarts
    // the timer nor takes a caption that already carries a count.
    if (m_okCaption.isEmpty()) {
        m_okCaption = m_ok->text();
        m_countdown = kCountdown;
        m_timer->start();
    }
    QDialog::showEvent(event);
}

void ShortInfoDialog::tick()
{
    if (m_okCaption.isEmpty())
        m_okCaption = m_ok->text();
    // The first tick shows the caption with "(20)", and the count drops after it is shown. The
    // ticks run from 20 down to 0, so the box accepts on the 21st tick, about 21 seconds after the
    // last press.
    m_ok->setText(u"%1 (%2)"_s.arg(m_okCaption).arg(m_countdown));
    if (m_countdown == 0) {
        m_timer->stop();
        accept();
        return;
    }
    --m_countdown;
}

bool ShortInfoDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text->viewport() && event->type() == QEvent::MouseButtonPress)
        restartCountdown();
    return QDialog::eventFilter(watched, event);
}

void ShortInfoDialog::mousePressEvent(QMouseEvent *event)
{
    restartCountdown();
    QDialog::mousePressEvent(event);
}

} // namespace qk
