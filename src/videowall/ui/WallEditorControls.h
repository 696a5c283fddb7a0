#pragma once

// The video wall editor's geometry (twips) and the small control makers its layout and its
// logic share. Drop-down items carry their code after a run of blanks, as the form always has.

#include "videowall/WallPoolLayout.h"

#include <QIcon>
#include <QListWidget>
#include <QRect>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace qk::walleditor {

inline constexpr int kWidth = 14040;
inline constexpr int kHeight = 7935;
inline constexpr int kPoolLeft = 2520;
inline constexpr int kPoolTop = 480;
// Items carry their code after a run of blanks; the rotation list after 200.
inline constexpr int kCodeGap = 100;
inline constexpr int kRotationCodeGap = 200;

inline constexpr int kPanelLeft = kPoolLeft + WallPoolLayout::kPoolWidth + 120;
inline constexpr int kPanelWidth = kWidth - kPanelLeft - 120;
inline constexpr char16_t kPanelColour[] = u"rgb(202,206,216)";
// The wall files of the export and import buttons.
inline constexpr char16_t kWallFileFilter[] = u"*.txt (*.txt)";

QLabel *label(
    QWidget *parent, const QString &name, const QString &text, const QRect &place, bool bold = false);
QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place);
QComboBox *dropDown(QWidget *parent, const QString &name, const QString &tip, const QRect &place);
QFrame *frame(QWidget *parent, const QString &name, const QRect &place);

QString withCode(const QString &text, int code, int gap = kCodeGap);
// The code hidden after an item's text: its last word.
int itemCode(const QComboBox *box, int position);
// Selects the item with code (none when no item has it) without emitting a change.
void selectByCode(QComboBox *box, int code);

// The pending-change mark.
QIcon applyIcon(bool lit);

// The output list that outputs are dragged from onto a cell.
class OutputDragList : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};

} // namespace qk::walleditor
