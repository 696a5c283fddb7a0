/*
 * A modal dialog for one output's user resolution, with a horizontal and a vertical pixel box.
 * setSize resets the choice to cancelled, clamps both values and shows them. Leaving a box,
 * through boxLeft, clamps its text and writes it into m_size. Each of the four buttons either
 * calls setSize (defaults) or finish, which records the choice, re-reads both boxes for a load and
 * closes with accept or reject. Afterwards the caller reads choice() and size().
 */
#include "settings/ui/UserResolutionDialog.h"

#include "i18n/ui/NamedWidget.h"

#include "base/Units.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qk {
namespace {

// Every button has auto-default turned off, so a focused button never takes over Enter. Only the
// cancel button, made default below, answers Enter.
QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    auto *b = named<QPushButton>(parent, name, place);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

UserResolutionDialog::UserResolutionDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmUSERRESO"_s);
    setWindowTitle(u"Пользовательское разрешение"_s);
    setModal(true);
    setFixedSize(TwipsSize(9195, 2640));

    const QString range = u"от 480 до 4096 пикселей"_s;
    auto *labH = named<QLabel>(this, u"labH"_s, TwipsRect(240, 240, 4200, 360));
    labH->setText(u"Пикселей по горизонтали (H):"_s);
    m_txtH = named<QLineEdit>(this, u"txtH"_s, TwipsRect(4560, 200, 1200, 400));
    m_txtH->setToolTip(range);
    auto *labV = named<QLabel>(this, u"labV"_s, TwipsRect(240, 840, 4200, 360));
    labV->setText(u"Пикселей по вертикали (V):"_s);
    m_txtV = named<QLineEdit>(this, u"txtV"_s, TwipsRect(4560, 800, 1200, 400));
    m_txtV->setToolTip(range);
    // editingFinished fires on Enter or on loss of focus. The member pointer picks the field of
    // m_size that this box writes.
    connect(m_txtH, &QLineEdit::editingFinished, this, [this] { boxLeft(m_txtH, &UserResolution::h); });
    connect(m_txtV, &QLineEdit::editingFinished, this, [this] { boxLeft(m_txtV, &UserResolution::v); });

    QPushButton *defaults = button(this, u"cmdDEFAULTS"_s, u"По умолчанию"_s,
        u"Сбросить особое разрешение в рекомендованные значения"_s, TwipsRect(6240, 200, 2640, 400));
    connect(defaults, &QPushButton::clicked, this, [this] {
        // This goes through setSize, so the defaults are clamped like any loaded size and the
        // choice drops back to kCancelled.
        setSize({ kUserResoDefaultH, kUserResoDefaultV });
    });
    QPushButton *load = button(this, u"cmdLOAD"_s, u"Загрузить"_s,
        u"Запомнить заданное особое разрешение (на будущее)"_s, TwipsRect(240, 1800, 2400, 480));
    connect(load, &QPushButton::clicked, this, [this] { finish(kLoad); });
    QPushButton *apply = button(this, u"cmdAPPLY"_s, u"Загрузить и применить"_s,
        u"Загрузить и установить заданное особое разрешение на выходе прибора"_s,
        TwipsRect(2760, 1800, 3240, 480));
    connect(apply, &QPushButton::clicked, this, [this] { finish(kLoadAndApply); });
    // Both the default button (Enter) and, through reject(), the cancel button (Esc).
    QPushButton *cancel = button(this, u"cmdCANCEL"_s, u"Отмена"_s, {}, TwipsRect(6480, 1800, 2400, 480));
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, [this] { finish(kCancelled); });
}

void UserResolutionDialog::setSize(UserResolution size)
{
    // A dialog reused after an earlier load starts out cancelled again until a load button is
    // pressed.
    m_choice = kCancelled;
    m_size = { ClampUserReso(size.h), ClampUserReso(size.v) };
    m_txtH->setText(QString::number(m_size.h));
    m_txtV->setText(QString::number(m_size.v));
}

void UserResolutionDialog::boxLeft(QLineEdit *box, int UserResolution::*value)
{
    const int clamped = ClampUserResoText(box->text());
    // The text is rewritten only when it differs from the clamped number, so a box showing "1024"
    // is left alone and one showing "5000" becomes "4096".
    if (box->text() != QString::number(clamped))
        box->setText(QString::number(clamped));
    m_size.*value = clamped;
}

void UserResolutionDialog::finish(Result result)
{
    m_choice = result;
    // On cancel, m_size still holds whatever earlier box exits stored, so the caller should trust
    // size() only after a load choice.
    if (result != kCancelled) {
        // A box still being typed in has not been left: its value counts, held to the range.
        boxLeft(m_txtH, &UserResolution::h);
        boxLeft(m_txtV, &UserResolution::v);
    }
    if (result == kCancelled)
        reject();
    else
        accept();
}

} // namespace qk
