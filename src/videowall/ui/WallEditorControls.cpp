/*
 * Small makers for the editor's controls, each creating a named widget placed at a given
 * rectangle, plus the convention that a drop-down item carries a numeric code as its last word.
 * withCode writes that code, itemCode reads it back and selectByCode finds an item by it.
 * applyIcon draws the pending mark, and OutputDragList puts the dragged output's number into the
 * drag data for the pool view to read.
 */
#include "videowall/ui/WallEditorControls.h"

#include "i18n/ui/PlacedControls.h"
#include "videowall/ui/WallPoolView.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qk::walleditor {

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &place, bool bold)
{
    return PlacedLabel(parent, name, text, place, { .bold = bold, .wrap = true });
}

QPushButton *button(
    QWidget *parent, const QString &name, const QString &text, const QString &tip, const QRect &place)
{
    return PlacedButton(parent, name, text, tip, place);
}

QComboBox *dropDown(QWidget *parent, const QString &name, const QString &tip, const QRect &place)
{
    return placed<QComboBox>(parent, name, place, tip);
}

QFrame *frame(QWidget *parent, const QString &name, const QRect &place)
{
    auto *f = named<QFrame>(parent, name);
    f->setGeometry(place);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// withCode("Output 2", 5) gives "Output 2", then 100 blanks, then "5". The blanks push the code
// out of sight in the drop-down.
QString withCode(const QString &text, int code, int gap)
{
    return text + QString(gap, u' ') + QString::number(code);
}

// Trimming stops trailing blanks from making an empty last word. A last word that is not a number
// gives 0.
int itemCode(const QComboBox *box, int position)
{
    return box->itemText(position).trimmed().section(u' ', -1).toInt();
}

// The first item with the code wins. When no item matches, -1 clears the selection, and the
// blocker keeps currentIndexChanged silent either way.
void selectByCode(QComboBox *box, int code)
{
    const QSignalBlocker blocker(box);
    int found = -1;
    for (int k = 0; k < box->count() && found < 0; ++k) {
        if (itemCode(box, k) == code)
            found = k;
    }
    box->setCurrentIndex(found);
}

// A 24-pixel disc, amber when lit and grey otherwise, with a white bar and dot drawn on top.
QIcon applyIcon(bool lit)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(lit ? QColor(240, 170, 0) : QColor(150, 150, 150));
    p.setPen(QPen(QColor(90, 60, 0), 1));
    p.drawEllipse(2, 2, 20, 20);
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(12, 6, 12, 14);
    p.drawPoint(12, 18);
    return QIcon(pixmap);
}

// Only the first selected item is dragged. Its output number, kept as text under Qt::UserRole,
// goes out as Latin-1 bytes under the pool view's output type. An empty drag carries no data of
// that type.
QMimeData *OutputDragList::mimeData(const QList<QListWidgetItem *> &items) const
{
    auto *data = new QMimeData;
    if (!items.isEmpty())
        data->setData(QString::fromUtf16(WallPoolView::kOutputMime),
            items.first()->data(Qt::UserRole).toString().toLatin1());
    return data;
}

} // namespace qk::walleditor
