/*
 * Builds the bottom bar of the main window from fixed twip geometries: a link area with an LED
 * picture and text, a read-only exchange line, and groups for presets, options and take mode. The
 * six hidden base labels hold one drawn LED picture per colour, and showLink copies the chosen one
 * into the visible LED, so the constructor calls drawPictures before showLink. arrangeGroups
 * chains the groups leftwards from the bar's right edge, both at construction and on every resize.
 * An event filter keeps the closed preset list from being stepped and turns double clicks on the
 * about and presets buttons into signals.
 */
#include "app/ButtonBar.h"

#include "base/Units.h"
#include "i18n/ui/FormControls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace qk {

namespace {

// An event that would choose another item of a closed drop-down list without opening it: a
// wheel step, an arrow or paging key, or typing (the list's search by the first letters).
bool stepsClosedList(QEvent *event)
{
    // Any wheel step over the box counts, because a closed QComboBox changes its item on the
    // wheel.
    if (event->type() == QEvent::Wheel)
        return true;
    // Mouse, focus and other non-key events pass through to the list.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt with an arrow opens the list.
        return (key->modifiers() & Qt::AltModifier) == 0;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Space:
        return false; // opens the list
    default:
        break;
    }
    // Enter, Tab and Escape give either empty or non-printable text, so they pass through. A
    // letter such as "a" is printable and is stopped.
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

const QColor kBarColour(218, 222, 232);

// The entry at index i names the base label drawn with the colour whose value is i. ledBase and
// drawPictures both index by that cast, so the order here must follow LedColour.
const char16_t *const kLedBaseNames[kLedColourCount] = { u"picLEDBlueBase", u"picLEDOffBase",
    u"picLEDGrayBase", u"picLEDGreenBase", u"picLEDRedBase", u"picLEDYellowBase" };

// The group is owned by its parent widget, and its position is in pixels relative to that parent.
QWidget *group(QWidget *parent, const QString &name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    // Groups cover what lies below them when a narrow window makes them overlap.
    w->setAutoFillBackground(true);
    return w;
}

// The icon is 4 pixels narrower and 4 pixels lower than the button, leaving a 2-pixel border on
// each side. For a 19 x 19 button the icon is 15 x 15.
QToolButton *pictureButton(QWidget *parent, const QString &name, const QRect &rect, const QString &tooltip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setGeometry(rect);
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setIconSize(rect.size() - QSize(4, 4));
    return b;
}

} // namespace

ButtonBar::ButtonBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"frameBUTTONS"_s);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBarColour);
    setPalette(pal);
    // The bar starts with the exchange line shown; setExchangeLineShown changes this height later.
    setFixedHeight(TwipsToPixels(kHeightTwips));

    // Link area.
    m_frameComm = group(this, u"FrameCOMM"_s);
    m_frameComm->setGeometry(TwipsRect(120, 0, 4215, 555));
    m_pictComm = new QLabel(m_frameComm);
    m_pictComm->setObjectName(u"pictCOMM"_s);
    m_pictComm->setGeometry(TwipsRect(60, 240, 195, 195));
    SetControlKind(m_pictComm, ControlKind::Image);
    m_txtComm = new QLabel(m_frameComm);
    m_txtComm->setObjectName(u"txtCOMM"_s);
    m_txtComm->setGeometry(TwipsRect(360, 220, 3615, 255));

    // Click focus lets the user select and copy the exchange text, while Tab never stops on it.
    m_labX = new QLineEdit(this);
    m_labX->setObjectName(u"labX"_s);
    m_labX->setGeometry(TwipsRect(120, 600, 8415, 250));
    m_labX->setReadOnly(true);
    m_labX->setFrame(false);
    m_labX->setFocusPolicy(Qt::ClickFocus);
    QFont small(u"Arial"_s);
    small.setPointSize(6);
    m_labX->setFont(small);
    // The line's base is painted in the bar colour so that the frameless line blends into the bar.
    QPalette linePal = m_labX->palette();
    linePal.setColor(QPalette::Base, kBarColour);
    m_labX->setPalette(linePal);

    // Presets.
    m_framePresets = group(this, u"FramePRESETS"_s);
    // Only the y here is kept; arrangeGroups replaces the x of the presets, options and take
    // groups.
    m_framePresets->setGeometry(TwipsRect(0, 140, 3495, 435));
    m_labPresets = new QLabel(u"Пресет:"_s, m_framePresets);
    m_labPresets->setObjectName(u"labPRESETS"_s);
    m_labPresets->setGeometry(TwipsRect(0, 60, 1320, 315));
    m_labPresets->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labPresets->setToolTip(u"Вызов предварительно настроенной раскладки и коммутации входов на окна"_s);
    m_lstPresets = new QComboBox(m_framePresets);
    m_lstPresets->setObjectName(u"lstPRESETS"_s);
    m_lstPresets->setEditable(false);
    m_lstPresets->setGeometry(TwipsRect(1380, 60, 1635, 315));
    // The drop-down part is wider than the box, so long preset names stay readable.
    m_lstPresets->view()->setMinimumWidth(200);
    // Choosing recalls a preset on the device at once, so only a deliberate choice in the open
    // list may change it: the wheel and the stepping keys over the closed list are kept from it.
    m_lstPresets->installEventFilter(this);
    m_cmdPresets = pictureButton(
        m_framePresets, u"cmdPRESETS"_s, TwipsRect(3120, 60, 285, 285), u"Редактирование пресетов"_s);
    // The presets button is watched only for double clicks; a single click still emits clicked for
    // whoever connects to it.
    m_cmdPresets->installEventFilter(this);

    // Options.
    m_frameOptions = group(this, u"frameOPTIONS"_s);
    m_frameOptions->setGeometry(TwipsRect(0, 120, 1155, 480));
    m_cmdSettings = pictureButton(
        m_frameOptions, u"cmdSETTINGS"_s, TwipsRect(0, 0, 450, 450), u"Настройки прибора и программы"_s);
    m_cmdAbout
        = pictureButton(m_frameOptions, u"cmdABOUT"_s, TwipsRect(660, 105, 315, 315), u"О программе"_s);
    m_cmdAbout->installEventFilter(this);

    // Take mode: the toggle, and take and cancel for the staged routes.
    m_frameTake = group(this, u"frameTAKE"_s);
    m_frameTake->setGeometry(TwipsRect(0, 140, 4320, 435));
    // The lambda parents each button to m_frameTake, so it may only be called once that group
    // exists.
    auto textButton
        = [this](const QString &name, const QRect &rect, const QString &caption, const QString &tip) {
              auto *b = new QToolButton(m_frameTake);
              b->setObjectName(name);
              b->setGeometry(rect);
              b->setText(caption);
              b->setToolTip(tip);
              return b;
          };
    m_cmdTakeMode = textButton(u"cmdTAKE_MODE"_s, TwipsRect(0, 60, 1440, 315), u"Предв. выбор"_s,
        u"Режим предварительного выбора: щелчки готовят переключения, «Применить» отправляет их вместе"_s);
    // A user toggle is forwarded as takeModeToggled; showTakeMode blocks this signal when it sets
    // the state from outside.
    m_cmdTakeMode->setCheckable(true);
    connect(m_cmdTakeMode, &QToolButton::toggled, this, &ButtonBar::takeModeToggled);
    m_cmdTake = textButton(u"cmdTAKE"_s, TwipsRect(1500, 60, 1380, 315), u"Применить"_s,
        u"Отправить подготовленные переключения (Enter)"_s);
    connect(m_cmdTake, &QToolButton::clicked, this, &ButtonBar::takeRequested);
    m_cmdCancelTake = textButton(u"cmdCANCEL_TAKE"_s, TwipsRect(2940, 60, 1380, 315), u"Сбросить"_s,
        u"Отказаться от подготовленных переключений (Esc)"_s);
    connect(m_cmdCancelTake, &QToolButton::clicked, this, &ButtonBar::cancelTakeRequested);
    // Take and cancel stay hidden until showTakeMode is called with on set to true.
    m_cmdTake->hide();
    m_cmdCancelTake->hide();

    // The six LED pictures the indicator copies from, and the diagnostic label; all hidden.
    for (int i = 0; i < kLedColourCount; ++i) {
        auto *base = new QLabel(this);
        base->setObjectName(QString::fromUtf16(kLedBaseNames[i]));
        base->setGeometry(TwipsRect(0, 0, 195, 195));
        base->hide();
        m_ledBases[i] = base;
    }
    m_diagnosticLabel = new QLabel(this);
    m_diagnosticLabel->setObjectName(u"lab2"_s);
    m_diagnosticLabel->hide();

    // The order matters. The bases need their pixmaps before showLink copies one, and
    // arrangeGroups needs the groups' widths.
    drawPictures();
    showLink(LedColour::Off, {});
    arrangeGroups();
}

void ButtonBar::drawPictures()
{
    // Drawing at the device pixel ratio keeps the pictures sharp on high-density screens.
    const qreal dpr = devicePixelRatioF();
    // The LED is drawn at the same 195-twip size as the pictCOMM label.
    const int ledSize = TwipsToPixels(195);
    for (int i = 0; i < kLedColourCount; ++i)
        m_ledBases[i]->setPixmap(LedPixmap(static_cast<LedColour>(i), ledSize, dpr));
    // Each icon is drawn at the icon size pictureButton derived from the button's rect.
    m_cmdSettings->setIcon(QIcon(SettingsButtonPixmap(m_cmdSettings->iconSize().width(), dpr)));
    m_cmdAbout->setIcon(QIcon(AboutButtonPixmap(m_cmdAbout->iconSize().width(), dpr)));
    m_cmdPresets->setIcon(QIcon(PresetsButtonPixmap(m_cmdPresets->iconSize().width(), dpr)));
    // Copying again keeps the visible LED in step with m_led once the bases are redrawn.
    m_pictComm->setPixmap(ledBase(m_led)->pixmap());
}

QLabel *ButtonBar::ledBase(LedColour colour) const
{
    // The colour's value must lie within 0 to kLedColourCount - 1; there is no bounds check.
    return m_ledBases[static_cast<int>(colour)];
}

void ButtonBar::showLink(LedColour led, const QString &text)
{
    // The colour is stored so that drawPictures can copy the same LED again and shownLed can
    // report it.
    m_led = led;
    m_pictComm->setPixmap(ledBase(led)->pixmap());
    m_txtComm->setText(text);
    m_pictComm->setToolTip(text);
}

void ButtonBar::setExchangeLineShown(bool shown)
{
    m_labX->setVisible(shown);
    // With the line the bar is 980 twips high; without it the bar is 980 - 250 = 730 twips high.
    setFixedHeight(TwipsToPixels(shown ? kHeightTwips : kHeightTwips - kExchangeLineTwips));
}

void ButtonBar::arrangeGroups()
{
    // Only x changes and each group keeps its own y. For example, with a bar 600 pixels wide,
    // options 77 wide and presets 233 wide, options go to x 523 and presets to x 290. The take
    // group ends at x 290.
    m_frameOptions->move(width() - m_frameOptions->width(), m_frameOptions->y());
    m_framePresets->move(m_frameOptions->x() - m_framePresets->width(), m_framePresets->y());
    m_frameTake->move(m_framePresets->x() - m_frameTake->width(), m_frameTake->y());
}

void ButtonBar::showTakeMode(bool on, int staged, const QString &takeCaption, const QString &cancelCaption)
{
    // Without the blocker, setChecked would emit toggled and report a state set by code as a user
    // toggle.
    const QSignalBlocker quiet(m_cmdTakeMode);
    m_cmdTakeMode->setChecked(on);
    for (QToolButton *b : { m_cmdTake, m_cmdCancelTake }) {
        b->setVisible(on);
        // The buttons are enabled only when staged is positive; zero or a negative count leaves
        // them shown but disabled.
        b->setEnabled(staged > 0);
    }
    m_cmdTake->setText(takeCaption);
    m_cmdCancelTake->setText(cancelCaption);
}

void ButtonBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The groups follow the bar at once; the main window's layout countdown only moves the
    // crosspoint.
    arrangeGroups();
}

// Returning true consumes the event, so the combo box never sees a wheel step or a stepping key
// while the list is closed.
bool ButtonBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lstPresets && stepsClosedList(event))
        return true;
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click on a disabled button falls through to the default handling without a
        // signal.
        if (watched == m_cmdAbout && m_cmdAbout->isEnabled()) {
            emit aboutRequested();
            return true;
        }
        if (watched == m_cmdPresets && m_cmdPresets->isEnabled()) {
            emit presetsEditRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qk
