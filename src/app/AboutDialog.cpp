/*
 * Builds a fixed-size modal about box from the given texts. It has a web link label and a licence
 * button, and both hand their targets to the shell service. A one-second timer counts the number
 * in the OK caption down from kCountdown. Mouse presses on the dialog or its texts reset the
 * count, through mousePressEvent and the event filter. A press on the link opens its address
 * instead and leaves the count alone. When the count has reached zero, the next tick accepts the
 * dialog.
 */
#include "app/AboutDialog.h"

#include "app/AppPictures.h"
#include "base/Units.h"
#include "platform/ShellService.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// Returns a bold copy, so the dialog's own font stays unchanged for the other widgets.
QFont boldFont(const QFont &base)
{
    QFont font = base;
    font.setBold(true);
    return font;
}

} // namespace

AboutDialog::AboutDialog(const AboutTexts &texts, ShellService &shell, QWidget *parent)
    : QDialog(parent)
    , m_shell(shell)
    , m_eulaPath(texts.eulaPath)
{
    setObjectName(u"frmABOUT"_s);
    setWindowTitle(texts.caption);
    setModal(true);
    setFixedSize(TwipsSize(7530, 6015));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(218, 222, 232));
    setPalette(pal);

    m_logo = new QLabel(this);
    m_logo->setObjectName(u"imgLOGO"_s);
    m_logo->setGeometry(TwipsRect(360, 420, 1920, 1155));
    // The pixmap is sized from the label after setGeometry, so this line must follow it; the pixel
    // ratio keeps the drawing sharp on scaled screens.
    m_logo->setPixmap(LogoPixmap(m_logo->size(), devicePixelRatioF()));

    m_top = new QLabel(texts.top, this);
    m_top->setObjectName(u"labTOP"_s);
    m_top->setGeometry(TwipsRect(2640, 480, 4635, 435));
    m_top->setFont(boldFont(font()));
    m_top->setAlignment(Qt::AlignCenter);
    m_top->setWordWrap(true);

    m_mid = new QLabel(texts.mid, this);
    m_mid->setObjectName(u"labMID"_s);
    m_mid->setGeometry(TwipsRect(2640, 1080, 4635, 1035));
    m_mid->setFont(boldFont(font()));
    m_mid->setAlignment(Qt::AlignCenter);
    m_mid->setWordWrap(true);

    m_other = new QPlainTextEdit(this);
    m_other->setObjectName(u"txtOTHER"_s);
    m_other->setGeometry(TwipsRect(285, 2040, 6915, 3195));
    m_other->setReadOnly(true);
    m_other->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_other->setPlainText(texts.other);

    // The link text is "address|display text"; without a display text the address is shown.
    const qsizetype bar = texts.web.indexOf(u'|');
    // For example, "host|Visit" gives the address "host" and the caption "Visit". "host|" leaves
    // an empty caption, so the address is shown. Text without a bar serves as both address and
    // caption.
    m_webAddress = bar < 0 ? texts.web : texts.web.left(bar);
    QString webCaption = bar < 0 ? QString() : texts.web.mid(bar + 1);
    if (webCaption.isEmpty())
        webCaption = m_webAddress;
    m_web = new QLabel(webCaption, this);
    m_web->setObjectName(u"labWEB"_s);
    m_web->setGeometry(TwipsRect(2400, 5580, 2715, 315));
    QFont webFont = boldFont(font());
    webFont.setUnderline(true);
    m_web->setFont(webFont);
    m_web->setAlignment(Qt::AlignCenter);
    m_web->setCursor(Qt::PointingHandCursor);
    // The tooltip always shows the address itself, even when the caption differs.
    m_web->setToolTip(m_webAddress);

    m_eula = new QPushButton(u"&2. EULA"_s, this);
    m_eula->setObjectName(u"cmdEULA"_s);
    m_eula->setGeometry(TwipsRect(285, 5400, 1920, 435));
    // With auto-default off, focus on this button does not take the Return key from OK, which is
    // the default.
    m_eula->setAutoDefault(false);
    // The button is hidden without a path; openEula checks the path again in case it is called
    // directly.
    m_eula->setVisible(!m_eulaPath.isEmpty());
    connect(m_eula, &QPushButton::clicked, this, &AboutDialog::openEula);

    m_ok = new QPushButton(this);
    m_ok->setObjectName(u"cmdOK"_s);
    m_ok->setGeometry(TwipsRect(5280, 5400, 1920, 435));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    // The filter goes on the text edit's viewport, because that widget receives the mouse presses
    // rather than the edit itself.
    for (QWidget *w : { static_cast<QWidget *>(m_top), static_cast<QWidget *>(m_mid), m_other->viewport(),
             static_cast<QWidget *>(m_web) })
        w->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setObjectName(u"Timer1"_s);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &AboutDialog::tick);
    m_timer->start();

    m_countdown = kCountdown;
    // The caption is written now; otherwise the button would stay blank until the first tick a
    // second later.
    renewOkCaption();
    m_ok->setFocus();
}

void AboutDialog::renewOkCaption()
{
    // With 30 this reads "&1. OK (30)", and the ampersand gives the button its Alt+1 mnemonic.
    m_ok->setText(u"&1. OK (%1)"_s.arg(m_countdown));
}

void AboutDialog::tick()
{
    // From 30, the thirtieth tick reaches zero and the thirty-first accepts, so the box closes
    // about 31 seconds after the last reset. The timer stops first, so no further tick fires after
    // acceptance.
    if (m_countdown == 0) {
        m_timer->stop();
        accept();
        return;
    }
    --m_countdown;
    renewOkCaption();
}

void AboutDialog::restartCountdown()
{
    // Only the count resets; the timer keeps its phase, so the next tick may come at any point
    // within the current second.
    m_countdown = kCountdown;
    renewOkCaption();
}

void AboutDialog::openWeb()
{
    if (!m_webAddress.isEmpty())
        m_shell.openUrl(m_webAddress);
}

void AboutDialog::openEula()
{
    // A missing licence file makes the button do nothing; failures are not reported.
    if (!m_eulaPath.isEmpty() && QFileInfo(m_eulaPath).isFile())
        m_shell.openFile(m_eulaPath);
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses count. A press on the link opens it without resetting the countdown. The base
    // result is returned, so the event still reaches the watched widget, and text selection in the
    // notices keeps working.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == m_web)
            openWeb();
        else
            restartCountdown();
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::mousePressEvent(QMouseEvent *event)
{
    // This catches presses on the dialog's own area that reach the dialog itself.
    restartCountdown();
    QDialog::mousePressEvent(event);
}

} // namespace qk
