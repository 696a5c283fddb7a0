/*
 * Turns the device state into a CrosspointLayout. build() sizes the cells, then adds one column
 * per visible input and one row per visible output, with layOutRow filling each row's caption,
 * marker and show box. Finally it picks a picture for every column-row pair through
 * ChooseCellPicture. The state, context and messages are held by reference and only read, so they
 * must outlive the builder.
 */
#include "crosspoint/CrosspointBuilder.h"

#include <algorithm>

#include "base/Lists.h"
#include "crosspoint/CrosspointContext.h"
#include "i18n/Messages.h"
#include "link/DeviceState.h"

using namespace Qt::StringLiterals;

namespace qk {

using namespace crosspoint;

namespace {

constexpr int kDefaultLineHeight = 195;

QString withUserName(const QString &text, const QString &userName)
{
    // Appends the user's name in parentheses: "3" and "Camera" give "3 (Camera)". An empty name
    // leaves the text unchanged.
    return userName.isEmpty() ? text : text + u" ("_s + userName + u')';
}

} // namespace

CrosspointBuilder::CrosspointBuilder(
    const DeviceState &state, const CrosspointContext &context, const Messages &messages)
    : m_state(state)
    , m_context(context)
    , m_messages(messages)
{ }

bool CrosspointBuilder::Mv4FeedPossible(const DeviceState &state)
{
    if (state.OutputCount != 16 || ListAt(state.MvEnable, 13) != u"ON"_s)
        return false;
    // Slot 0 of Walls is skipped; any later slot with a non-negative id counts as a defined wall.
    for (qsizetype i = 1; i < state.Walls.size(); ++i) {
        if (state.Walls.at(i).id >= 0)
            return true;
    }
    return false;
}

int CrosspointBuilder::captionHeight(const QString &text, int width) const
{
    if (m_textHeight)
        return m_textHeight(text, width);
    // Fallback: one line per line break plus one, so text with two line breaks measures 3 × 195 =
    // 585.
    return int(text.count(u'\n') + 1) * kDefaultLineHeight;
}

CrosspointLayout CrosspointBuilder::build(int frameWidth, int frameHeight) const
{
    const DeviceState &s = m_state;
    CrosspointLayout layout;
    layout.doubleWidth = m_context.doubleWidth();
    // The cell size comes from the state's shown counts, not from the number of visible columns
    // and rows found below.
    layout.cell
        = ComputeCellSize(frameWidth, frameHeight, s.ShownInputCount, s.ShownOutputCount, layout.doubleWidth);
    layout.mv4InputText = m_messages.text(Msg::Mv4Picture);
    const int W = layout.cell.width;
    const int H = layout.cell.height;
    const bool mv4Possible = Mv4FeedPossible(s);

    for (int k = 1; k <= s.InputCount; ++k) {
        const DisplayCell in = ListAt(s.InputCell, k);
        if (!in.Visible)
            continue;
        CrosspointColumn col;
        col.input = k;
        // The position follows input number k, not visible position, so a hidden input leaves a
        // gap. With W = 900, input 1 starts at 2430 + 135 = 2565 and input 2 at 3465.
        col.left = (k - 1) * W + 2 * kCaptionHalfWidth + 3 * kCellGap;
        col.signal = in.Active != 0;
        // Only input 4 can carry the multiviewer-4 picture. The checkbox is shown whenever the
        // feed is possible and sits one gap right of the column's left edge plus W. Both its
        // checked state and the column's mv4 flag follow MvInputOn.
        if (k == 4 && mv4Possible) {
            layout.mv4BoxShown = true;
            layout.mv4BoxChecked = s.MvInputOn != 0;
            layout.mv4BoxRect
                = QRect(col.left + W + kCellGap, CrosspointLayout::headerTop(), kMv4BoxWidth, kHeaderHeight);
            layout.usedRight = std::max(layout.usedRight, layout.mv4BoxRect.x() + layout.mv4BoxRect.width());
            col.mv4 = s.MvInputOn != 0;
        }
        // numberText (number plus user name) feeds the header tooltip. inputText, the name with
        // its default, is what cell tooltips use.
        const QString numberText = withUserName(QString::number(k), m_context.InputDisplayName(k, false));
        col.inputText = m_context.InputDisplayName(k, true);
        if (col.mv4) {
            col.caption = m_messages.text(Msg::Mv4);
            col.tooltip = m_messages.text(Msg::Mv4PictureInput, numberText);
            col.background = kMv4HeaderColour;
        } else {
            col.caption = col.inputText;
            col.tooltip = m_messages.text(Msg::InputClickToRouteToAll, numberText);
            col.background = kPanelColour;
        }
        layout.columns.append(col);
    }
    // With no visible input, the layout is returned without rows, pictures or the reread button.
    if (layout.columns.isEmpty())
        return layout;

    // The rows are the same for every column: lay them out once.
    const int T = s.TotalOutputs();
    int j = 0;
    for (int o = 1; o <= T; ++o) {
        const DisplayCell out = ListAt(s.OutputCell, o);
        if (!out.Visible)
            continue;
        CrosspointRow row;
        row.output = o;
        // Rows are placed by visible position j, one pitch H + 2G apart. With H = 900, the third
        // visible row sits at gridTop + 1980.
        row.top = CrosspointLayout::gridTop() + j * (H + 2 * kCellGap);
        row.kind = out.Kind;
        row.connected = out.Active != 0;
        // Multiviewer and audio rows never carry the multiviewer-4 picture; every
        // other row does, wherever it stands.
        row.mv4Fed = out.Kind != DisplayCell::kMultiviewer && out.Kind != DisplayCell::kAudio;
        layOutRow(row, H);
        layout.rows.append(row);
        ++j;
    }
    if (layout.rows.isEmpty())
        return layout;

    const qsizetype R = layout.rows.size();
    // Column-major: all rows of the first column come first, which matches
    // CrosspointLayout::picture's index c × R + r.
    layout.pictures.resize(layout.columns.size() * R);
    CellPicture *pictures = layout.pictures.data();
    for (const CrosspointColumn &col : std::as_const(layout.columns)) {
        const bool inputActive = ListAt(s.InputCell, col.input).Active != 0;
        for (const CrosspointRow &row : std::as_const(layout.rows)) {
            CellFacts f;
            f.input = col.input;
            f.routedInput = ListAt(s.Route, row.output);
            f.freeze = ListAt(s.OutFreeze, row.output);
            f.blackMute = ListAt(s.OutBlackMute, row.output);
            f.inputActive = inputActive;
            f.outputActive = row.connected;
            f.kind = row.kind;
            // A cell carries the multiviewer-4 picture only in the mv4 column and on a row that is
            // neither multiviewer nor audio.
            f.mv4Feed = col.mv4 && row.mv4Fed;
            *pictures++ = ChooseCellPicture(f);
        }
    }
    const CrosspointColumn &lastColumn = layout.columns.constLast();
    // The last column is the rightmost. Its cell reaches kCellOverlap past the pitch, and
    // usedRight keeps whichever of this and the MV4 box edge is larger.
    layout.usedRight = std::max(layout.usedRight, lastColumn.left + W + kCellOverlap);
    layout.usedBottom = layout.rows.constLast().top + H;
    layout.rereadShown = true;
    return layout;
}

void CrosspointBuilder::layOutRow(CrosspointRow &row, int H) const
{
    const DeviceState &s = m_state;
    const int o = row.output;
    // The marker is centred vertically, right of L + 9G; multiviewer and wall rows share this
    // rect.
    const QRect markerRect(
        kCaptionHalfWidth + 9 * kCellGap, row.top + (H - kMarkerHeight) / 2, kMarkerWidth, kMarkerHeight);
    int captionWidth = 2 * kCaptionHalfWidth;

    switch (row.kind) {
    case DisplayCell::kMultiviewer: {
        // Multiviewer outputs come in fours: output 6 gives multiviewer m = 2 and window w = 2.
        const int m = (o - 1) / 4 + 1;
        const int w = (o - 1) % 4 + 1;
        const QString mvName = m_context.MvDisplayName(m, 0, true);
        row.caption = mvName + u'\n' + m_context.MvDisplayName(m, w, true);
        row.tooltip = row.caption;
        row.tooltip.replace(u'\n', u' ');
        row.marker = RowMarker::Multiviewer;
        // Marker index cycles 0..3, so multiviewer 5 reuses index 0.
        row.markerIndex = (m - 1) % 4;
        row.markerTag = o;
        row.markerTooltip = mvName;
        if (m_context.adminMode() || m_context.allowAlterLayouts())
            row.markerTooltip += u' ' + m_messages.text(Msg::DoubleClickToEditWindows);
        row.markerRect = markerRect;
        row.showBox = true;
        row.showBoxChecked = ListAt(s.MvShowWin, o) == u"ON"_s;
        row.showBoxRect = QRect(markerRect.x() + kMarkerWidth + kShowBoxWidth / 4,
            row.top + (H - kShowBoxHeight) / 2, kShowBoxWidth, kShowBoxHeight);
        // The marker and show box take room from the caption, which narrows to L + 8G.
        captionWidth = kCaptionHalfWidth + 8 * kCellGap;
        break;
    }
    case DisplayCell::kWall: {
        const int wallNumber = s.wallOf(o);
        // Walls is read only for a slot above 0; otherwise the caption falls back to the wall
        // number alone, with no marker.
        const int slot = s.wallSlot(wallNumber);
        if (slot > 0) {
            const VideoWall &wall = s.Walls.at(slot);
            const QString description = m_messages.text(Msg::VideoWall) + u' ' + QString::number(wall.cols)
                + u'x' + QString::number(wall.rows) + u", "_s + m_messages.text(Msg::OutputsLowercase) + u' '
                + wall.outputs;
            row.caption = wall.name.isEmpty() ? description : wall.name;
            row.tooltip = description;
            row.marker = RowMarker::Wall;
            row.markerIndex = (slot - 1) % 4;
            row.markerTooltip = description;
            row.markerRect = markerRect;
        } else {
            // The device names a wall this program has no record of.
            row.caption = m_messages.text(Msg::VideoWall) + u' '
                + (wallNumber == DeviceState::kNoWall ? QString() : QString::number(wallNumber));
            row.tooltip = row.caption;
        }
        captionWidth = kCaptionHalfWidth + 8 * kCellGap;
        break;
    }
    case DisplayCell::kAudio:
        row.caption = m_context.OutputDisplayName(o, true);
        row.tooltip = withUserName(m_messages.text(Msg::AudioOutput), m_context.OutputDisplayName(o, false));
        break;
    default:
        row.caption = m_context.OutputDisplayName(o, true);
        row.tooltip = withUserName(
            m_messages.text(Msg::Output) + u' ' + QString::number(o), m_context.OutputDisplayName(o, false));
        break;
    }

    // The measured height is capped at the cell height, then the caption is centred vertically in
    // the row.
    const int captionHeight = std::min(this->captionHeight(row.caption, captionWidth), H);
    row.captionRect = QRect(0, row.top + (H - captionHeight) / 2, captionWidth, captionHeight);
}

} // namespace qk
