/*
 * Converts between a multiviewer group's per-window text fields in DeviceState and MvWindow
 * values, and edits them. A group is four consecutive outputs from firstOutput = 4·mv − 3, and
 * window w lives at list index firstOutput + w − 1 in MvViewWin, MvCropWin, MvShowWin and
 * MvLayerWin. LoadWindow parses a window and clamps it to the canvas. The editing helpers change
 * the window and return the MvMask bits to upload, and StoreWindow writes view and crop back as
 * comma-separated numbers. FixAfterRead repairs a group after a read so that each window has a
 * usable view, a crop and its own layer.
 */
#include "multiviewer/MvModel.h"

#include "base/Lists.h"
#include "base/TextNumbers.h"
#include "config/DeviceModel.h"
#include "config/OptionList.h"
#include "link/DeviceState.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;

namespace qk::MvModel {
namespace {

// CanvasOfText returns a default canvas for a resolution below these bounds or wider than the
// maximum; height has no upper bound.
constexpr int kMinCanvasW = 640;
constexpr int kMinCanvasH = 480;
constexpr int kMaxCanvasW = 4096;

// Rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int round(double v)
{
    return RoundHalfEven(v);
}

int windowIndex(int firstOutput, int w)
{
    return firstOutput + w - 1;
}

// Layers as NormalizeLayers reads them: 0 for a value outside 1..4.
std::array<int, 5> layersOf(const DeviceState &s, int firstOutput)
{
    std::array<int, 5> v {};
    for (int w = 1; w <= 4; ++w)
        v[w] = LeadingInt(ListAt(s.MvLayerWin, windowIndex(firstOutput, w)));
    return v;
}

void writeLayers(DeviceState &s, int firstOutput, const std::array<int, 5> &v)
{
    for (int w = 1; w <= 4; ++w)
        ListSet(s.MvLayerWin, windowIndex(firstOutput, w), QString::number(v[w]));
}

QString joinNumbers(int a, int b, int c, int d)
{
    return u"%1,%2,%3,%4"_s.arg(a).arg(b).arg(c).arg(d);
}

} // namespace

int MvCount(const DeviceState &s)
{
    // Only whole groups count: 10 output slots give 2 multiviewers.
    return s.VideoOutputSlots() / 4;
}

int FirstOutputOf(int mv)
{
    // Multiviewer 1 starts at output 1, multiviewer 2 at output 5.
    return 4 * mv - 3;
}

bool GroupHasWall(const DeviceState &s, int firstOutput)
{
    for (int o = firstOutput; o < firstOutput + 4; ++o) {
        if (!ListAt(s.WallPlace, o).isEmpty())
            return true;
    }
    return false;
}

bool MvEnabled(const DeviceState &s, int firstOutput)
{
    return ListAt(s.MvEnable, firstOutput) == u"ON"_s;
}

MvCanvas CanvasOfText(const QString &resolution)
{
    QString text = resolution;
    // Interlaced names parse like progressive ones: "1920x1080i60" becomes "1920x1080p60", so
    // width 1920 and height 1080 (the digits between x and p). With no p, everything after x is
    // read as the height.
    text.replace(u'i', u'p');
    const qsizetype x = text.indexOf(u'x');
    MvCanvas canvas;
    if (x < 0)
        return canvas;
    const qsizetype p = text.indexOf(u'p', x + 1);
    const int w = LeadingInt(text.left(x));
    const int h = LeadingInt(p < 0 ? text.mid(x + 1) : text.mid(x + 1, p - x - 1));
    if (w < kMinCanvasW || h < kMinCanvasH || w > kMaxCanvasW)
        return canvas;
    return { w, h };
}

MvCanvas CanvasOf(const DeviceState &s, const DeviceModel &model, int firstOutput)
{
    // The resolution code is the text before the first '|'. An empty or unknown code (FindOption
    // gives 0) falls back to the option that matches the list's first label. If that is also not
    // found, the canvas is the default.
    const QString code = ListAt(s.OutSignal, firstOutput).section(u'|', 0, 0);
    const OptionList &list = model.outputresolution;
    int item = code.isEmpty() ? 0 : FindOption(list, code);
    if (item == 0)
        item = FindOption(list, list.value(0).Label);
    return CanvasOfText(item == 0 ? QString() : list.value(item).Label);
}

bool LoadWindow(const DeviceState &s, int firstOutput, int w, const MvCanvas &canvas, MvWindow &window)
{
    // A false return leaves window at its defaults, with no fields from an earlier call.
    window = MvWindow {};
    const int index = windowIndex(firstOutput, w);
    const QStringList view = ListAt(s.MvViewWin, index).split(u',');
    // The view needs exactly four fields; a width or height of 0 also counts as no valid view.
    if (view.size() != 4)
        return false;
    window.X = LeadingInt(view.at(0));
    window.Y = LeadingInt(view.at(1));
    window.LX = LeadingInt(view.at(2));
    window.LY = LeadingInt(view.at(3));
    if (window.LX == 0 || window.LY == 0)
        return false;
    const QStringList crop = ListAt(s.MvCropWin, index).split(u',');
    int *fields[] = { &window.CX, &window.CY, &window.CLX, &window.CLY };
    // Crop fields missing from the text keep their default values, and fields past the fourth are
    // ignored.
    for (int k = 0; k < 4 && k < crop.size(); ++k)
        *fields[k] = LeadingInt(crop.at(k));
    // Only the view is clamped here; the crop stays as read.
    ClampView(window, canvas);
    window.Show = ListAt(s.MvShowWin, index) == u"ON"_s;
    window.Layer = LeadingInt(ListAt(s.MvLayerWin, index));
    return true;
}

void StoreWindow(DeviceState &s, int firstOutput, int w, const MvWindow &window)
{
    const int index = windowIndex(firstOutput, w);
    ListSet(s.MvViewWin, index, joinNumbers(window.X, window.Y, window.LX, window.LY));
    ListSet(s.MvCropWin, index, joinNumbers(window.CX, window.CY, window.CLX, window.CLY));
}

void ClampView(MvWindow &v, const MvCanvas &c)
{
    // The position is first held inside 0..canvas, then each side inside kMinSide..canvas, then
    // the window is shifted back so it ends inside. On a 1920-wide canvas, X 1800 with LX 400
    // becomes X 1520.
    v.X = std::max(v.X, 0);
    v.Y = std::max(v.Y, 0);
    v.X = std::min(v.X, c.W);
    v.Y = std::min(v.Y, c.H);
    v.LX = std::max(v.LX, kMinSide);
    v.LY = std::max(v.LY, kMinSide);
    v.LX = std::min(v.LX, c.W);
    v.LY = std::min(v.LY, c.H);
    if (v.X + v.LX > c.W)
        v.X = c.W - v.LX;
    if (v.Y + v.LY > c.H)
        v.Y = c.H - v.LY;
}

void ClampCrop(MvWindow &v)
{
    // All four values at zero is the no-crop form; before clamping it is turned into the whole
    // picture, 0,0,100,100.
    if (v.CX + v.CY + v.CLX + v.CLY == 0) {
        v.CLX = 100;
        v.CLY = 100;
    }
    v.CX = std::clamp(v.CX, 0, 99);
    v.CY = std::clamp(v.CY, 0, 99);
    // A kept part below 0 would go out as its low byte, a large one; 0 means no crop.
    v.CLX = std::clamp(v.CLX, 0, 100);
    v.CLY = std::clamp(v.CLY, 0, 100);
    // Offset plus kept part stays within 100: CX 30 with CLX 90 becomes CLX 70.
    if (v.CX + v.CLX > 100)
        v.CLX = 100 - v.CX;
    if (v.CY + v.CLY > 100)
        v.CLY = 100 - v.CY;
}

bool CropOn(const MvWindow &v)
{
    // Both the whole picture and all zeros mean no crop, so either one reads as off.
    const bool whole = v.CX == 0 && v.CY == 0 && v.CLX == 100 && v.CLY == 100;
    return !whole && v.CX + v.CY + v.CLX + v.CLY != 0;
}

void SetCrop(MvWindow &v, bool on)
{
    if (on) {
        ClampCrop(v);
        return;
    }
    // Off is stored as all zeros.
    v.CX = v.CY = v.CLX = v.CLY = 0;
}

void NormalizeLayers(DeviceState &s, int firstOutput)
{
    std::array<int, 5> v = layersOf(s, firstOutput);
    std::array<bool, 5> held {};
    // The first pass keeps each layer in 1..4 the first time it appears and clears repeats and
    // out-of-range values. The second pass gives each cleared window the lowest free layer. Layers
    // 2,2,0,4 become 2,1,3,4.
    for (int w = 1; w <= 4; ++w) {
        if (v[w] < 1 || v[w] > 4 || held[v[w]])
            v[w] = 0;
        else
            held[v[w]] = true;
    }
    int n = 1;
    for (int w = 1; w <= 4; ++w) {
        if (v[w] != 0)
            continue;
        while (held[n])
            ++n;
        v[w] = n;
        held[n] = true;
    }
    writeLayers(s, firstOutput, v);
}

int LayerOf(const DeviceState &s, int firstOutput, int w)
{
    return LeadingInt(ListAt(s.MvLayerWin, windowIndex(firstOutput, w)));
}

int LayerTop(DeviceState &s, int firstOutput, int w)
{
    NormalizeLayers(s, firstOutput);
    std::array<int, 5> v = layersOf(s, firstOutput);
    const int a = v[w];
    // Windows above w move down one, and w takes 4, the top: layers 1,2,3,4 with w = 2 become
    // 1,4,2,3.
    for (int k = 1; k <= 4; ++k) {
        if (v[k] > a)
            --v[k];
    }
    v[w] = 4;
    writeLayers(s, firstOutput, v);
    return MvMask::kWindows | MvMask::kLayer;
}

int LayerBottom(DeviceState &s, int firstOutput, int w)
{
    NormalizeLayers(s, firstOutput);
    std::array<int, 5> v = layersOf(s, firstOutput);
    const int a = v[w];
    // Windows below w move up one, and w takes 1: layers 1,2,3,4 with w = 3 become 2,3,1,4.
    for (int k = 1; k <= 4; ++k) {
        if (v[k] < a)
            ++v[k];
    }
    v[w] = 1;
    writeLayers(s, firstOutput, v);
    return MvMask::kWindows | MvMask::kLayer;
}

QList<QRect> LayoutRects(Layout layout, const MvCanvas &c)
{
    const double W = c.W;
    const double H = c.H;
    QList<QRect> rects;
    switch (layout) {
    case Layout::FullScreen:
        rects = { QRect(0, 0, c.W, c.H) };
        break;
    case Layout::Pip:
        // The first window is a quarter-size inset at the upper right; the second fills the
        // canvas.
        rects = { QRect(round(3 * W / 4), 0, round(W / 4), round(H / 4)), QRect(0, 0, c.W, c.H) };
        break;
    case Layout::Quad: {
        // On 1920x1080 each quarter is 960x540.
        const int a = round(W / 2);
        const int b = round(H / 2);
        rects = { QRect(0, 0, a, b), QRect(a, 0, a, b), QRect(0, b, a, b), QRect(a, b, a, b) };
        break;
    }
    case Layout::BigThree: {
        // On 1920x1080 the large window is 0,180,1280,720 and the column uses p 1306, q 627 and r
        // 353, with Y values 0, 364 and 734. The loop below then pulls the column back to X 1293
        // and the last window up to Y 727.
        const int p = round(2 * W / 3 * 1.02);
        const int q = round(W / 3 / 1.02);
        const int r = round(H / 3 / 1.02);
        rects = { QRect(0, round(H / 6), round(2 * W / 3), round(2 * H / 3)), QRect(p, 0, q, r),
            QRect(p, round(H / 3 * 1.01), q, r), QRect(p, round(2 * H / 3 * 1.02), q, r) };
        break;
    }
    }
    // Stored as the device and the preview will show them: inside the canvas.
    for (QRect &rect : rects) {
        MvWindow v;
        v.X = rect.x();
        v.Y = rect.y();
        v.LX = rect.width();
        v.LY = rect.height();
        ClampView(v, c);
        rect = QRect(v.X, v.Y, v.LX, v.LY);
    }
    return rects;
}

int ApplyLayout(DeviceState &s, int firstOutput, Layout layout, const MvCanvas &canvas)
{
    const QList<QRect> rects = LayoutRects(layout, canvas);
    for (int w = 1; w <= 4; ++w) {
        const int index = windowIndex(firstOutput, w);
        // Windows past the layout's rectangles are hidden with an empty show value and keep their
        // old view. Layers go 4,3,2,1, so window 1 is on top, which in Pip puts the inset above
        // the full-screen window.
        if (w <= rects.size()) {
            const QRect &r = rects.at(w - 1);
            ListSet(s.MvViewWin, index, joinNumbers(r.x(), r.y(), r.width(), r.height()));
            ListSet(s.MvShowWin, index, u"ON"_s);
        } else {
            ListSet(s.MvShowWin, index, QString());
        }
        ListSet(s.MvLayerWin, index, QString::number(5 - w));
    }
    return MvMask::kWindows | MvMask::kPosition | MvMask::kSize | MvMask::kLayer | MvMask::kShow;
}

int Place(MvWindow &v, Placement placement, const MvCanvas &c)
{
    switch (placement) {
    case Placement::UpperLeft:
        v.X = 0, v.Y = 0;
        break;
    case Placement::UpperRight:
        // Corners keep the current size; Centre splits the free space, so LX 960 on a 1920 canvas
        // gives X 480.
        v.X = c.W - v.LX, v.Y = 0;
        break;
    case Placement::BottomRight:
        v.X = c.W - v.LX, v.Y = c.H - v.LY;
        break;
    case Placement::BottomLeft:
        v.X = 0, v.Y = c.H - v.LY;
        break;
    case Placement::Centre:
        v.X = round((c.W - v.LX) / 2.0), v.Y = round((c.H - v.LY) / 2.0);
        break;
    }
    ClampView(v, c);
    return MvMask::kPosition | MvMask::kSize;
}

int Size169(MvWindow &v, const MvCanvas &c)
{
    // The height follows the width at 9/16 (LX 640 gives LY 360), and the window is moved back
    // inside before the final clamp.
    v.LY = round(v.LX * 9.0 / 16.0);
    if (v.X + v.LX > c.W)
        v.X = c.W - v.LX;
    if (v.Y + v.LY > c.H)
        v.Y = c.H - v.LY;
    ClampView(v, c);
    return MvMask::kPosition | MvMask::kSize;
}

int SizePreset(MvWindow &v, int index, const MvCanvas &c)
{
    constexpr int kDivisor[] = { 4, 3, 2 };
    // Index 0, 1 and 2 give a quarter, a third and half of the canvas width, and other indexes are
    // clamped to that range. With 1920 wide, index 1 gives LX 640 and LY 360.
    v.LX = round(c.W / double(kDivisor[std::clamp(index, 0, 2)]));
    return Size169(v, c);
}

namespace {

struct FieldOf
{
    const char16_t *tag;
    int MvWindow::*field;
    int mark;
};

// Maps a field tag to its MvWindow member and the mask bit that an edit of it marks; ArrowStep and
// TypedValue both look tags up here.
constexpr FieldOf kFields[] = {
    { u"X", &MvWindow::X, MvMask::kPosition },
    { u"Y", &MvWindow::Y, MvMask::kPosition },
    { u"LX", &MvWindow::LX, MvMask::kSize },
    { u"LY", &MvWindow::LY, MvMask::kSize },
    { u"CX", &MvWindow::CX, MvMask::kCrop },
    { u"CY", &MvWindow::CY, MvMask::kCrop },
    { u"CLX", &MvWindow::CLX, MvMask::kCrop },
    { u"CLY", &MvWindow::CLY, MvMask::kCrop },
};

const FieldOf *fieldOf(QStringView tag)
{
    for (const FieldOf &f : kFields) {
        if (tag == QStringView(f.tag))
            return &f;
    }
    return nullptr;
}

} // namespace

int ArrowStep(MvWindow &v, const QString &tag, bool ctrl)
{
    // The tag is U or D followed by a field tag: "ULX" with ctrl adds 10 to LX, and "DY" subtracts
    // 1 from Y. Nothing is clamped here, and an unknown tag returns 0 with the window unchanged.
    if (tag.size() < 2 || (tag.at(0) != u'U' && tag.at(0) != u'D'))
        return 0;
    const FieldOf *f = fieldOf(QStringView(tag).mid(1));
    if (f == nullptr)
        return 0;
    const int step = ctrl ? 10 : 1;
    v.*(f->field) += tag.at(0) == u'U' ? step : -step;
    return f->mark;
}

int TypedValue(MvWindow &v, const QString &tag, const QString &text)
{
    const FieldOf *f = fieldOf(tag);
    if (f == nullptr)
        return 0;
    // The typed number is held within ±kTypedLimit before rounding, and a NaN result is stored as
    // 0.
    const double value = std::clamp(LeadingNumber(text.trimmed()), double(-kTypedLimit), double(kTypedLimit));
    v.*(f->field) = RoundHalfEven(std::isnan(value) ? 0.0 : value);
    return f->mark;
}

void ClampAll(MvWindow &v, const MvCanvas &c)
{
    ClampView(v, c);
    ClampCrop(v);
}

void FixAfterRead(DeviceState &s, int firstOutput, const MvCanvas &canvas)
{
    for (int w = 1; w <= 4; ++w) {
        const int index = windowIndex(firstOutput, w);
        MvWindow v;
        const bool valid = LoadWindow(s, firstOutput, w, canvas, v);
        // A window without a usable view gets one at the top left, half the canvas wide, with the
        // height at 9/16 of that: 1920 wide gives 0,0,960,540.
        if (!valid || v.LX < kMinSide || v.LY < kMinSide) {
            const int lx = round(canvas.W / 2.0);
            ListSet(s.MvViewWin, index, joinNumbers(0, 0, lx, round(lx * 9.0 / 16.0)));
        }
        // A kept part of 0 or below resets the crop to 0,0,100,100, the whole picture.
        if (v.CLX <= 0 || v.CLY <= 0)
            ListSet(s.MvCropWin, index, joinNumbers(0, 0, 100, 100));
    }
    NormalizeLayers(s, firstOutput);
}

QString AudioCode(const QString &key)
{
    // The code is the part before the first '|', with surrounding spaces trimmed.
    return key.section(u'|', 0, 0).trimmed();
}

GroupFields TakeGroup(const DeviceState &s, int firstOutput)
{
    GroupFields g;
    // Copies the six multiviewer fields of the group's four outputs so that RestoreGroup can put
    // them back.
    for (int o = firstOutput; o < firstOutput + 4; ++o) {
        g.enable.append(ListAt(s.MvEnable, o));
        g.audio.append(ListAt(s.MvAudioSrc, o));
        g.show.append(ListAt(s.MvShowWin, o));
        g.layer.append(ListAt(s.MvLayerWin, o));
        g.view.append(ListAt(s.MvViewWin, o));
        g.crop.append(ListAt(s.MvCropWin, o));
    }
    return g;
}

void RestoreGroup(DeviceState &s, int firstOutput, const GroupFields &g)
{
    // Restores at most four outputs, and no more than the number of saved views; an entry missing
    // from another list is written back as empty text.
    for (int k = 0; k < 4 && k < g.view.size(); ++k) {
        const int o = firstOutput + k;
        ListSet(s.MvEnable, o, g.enable.value(k));
        ListSet(s.MvAudioSrc, o, g.audio.value(k));
        ListSet(s.MvShowWin, o, g.show.value(k));
        ListSet(s.MvLayerWin, o, g.layer.value(k));
        ListSet(s.MvViewWin, o, g.view.value(k));
        ListSet(s.MvCropWin, o, g.crop.value(k));
    }
}

} // namespace qk::MvModel
