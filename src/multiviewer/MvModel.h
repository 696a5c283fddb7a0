#pragma once

#include "multiviewer/MvWindow.h"

#include <QList>
#include <QRect>
#include <QString>

namespace qk {

struct DeviceModel;
struct DeviceState;

// The multiviewer's model: pure functions on DeviceState's multiviewer fields, which are the
// editor's storage (every edit is written back at once as text; only MvApply uploads it).
namespace MvModel {

constexpr int kMinSide = 10;
// Typed values beyond this are cut before any sum, so that the clamps cannot overflow.
constexpr int kTypedLimit = 65535;

enum class Layout { FullScreen, Pip, Quad, BigThree };
enum class Placement { UpperLeft, UpperRight, BottomRight, BottomLeft, Centre };

// N \ 4: the multiviewers of the device (one per group of four video outputs).
int MvCount(const DeviceState &s);
int FirstOutputOf(int mv);
// Non-empty when one of the group's outputs belongs to a video wall.
bool GroupHasWall(const DeviceState &s, int firstOutput);
bool MvEnabled(const DeviceState &s, int firstOutput);

// The canvas from the resolution of firstOutput; 1920 x 1080 when it makes no sense.
MvCanvas CanvasOf(const DeviceState &s, const DeviceModel &model, int firstOutput);
// The canvas of a resolution text such as 1920x1080p60.
MvCanvas CanvasOfText(const QString &resolution);

// Loads window w of the group; false when its view text is not four numbers or has a zero
// side (the window is invalid and is not drawn).
bool LoadWindow(const DeviceState &s, int firstOutput, int w, const MvCanvas &canvas, MvWindow &window);
// Writes the view and crop of window w as decimal texts joined by ",".
void StoreWindow(DeviceState &s, int firstOutput, int w, const MvWindow &window);

void ClampView(MvWindow &window, const MvCanvas &canvas);
void ClampCrop(MvWindow &window);
bool CropOn(const MvWindow &window);
// Crop on: ClampCrop (0,0,0,0 becomes the whole picture); off: all four 0.
void SetCrop(MvWindow &window, bool on);

// Makes the four layers of the group a permutation of 1..4.
void NormalizeLayers(DeviceState &s, int firstOutput);
int LayerOf(const DeviceState &s, int firstOutput, int w);
// The layer buttons: window w on top of all (4) or below all (1); returns the mark.
int LayerTop(DeviceState &s, int firstOutput, int w);
int LayerBottom(DeviceState &s, int firstOutput, int w);

// The layout's rectangles for windows 1, 2, ... clamped to the canvas.
QList<QRect> LayoutRects(Layout layout, const MvCanvas &canvas);
// Writes the layout into the group (views, show flags, layers 5 - w); returns the mark.
int ApplyLayout(DeviceState &s, int firstOutput, Layout layout, const MvCanvas &canvas);

// The placement and size buttons change the window; each returns the mark (position and size).
int Place(MvWindow &window, Placement placement, const MvCanvas &canvas);
int Size169(MvWindow &window, const MvCanvas &canvas);
// index 0 small (W/4), 1 medium (W/3), 2 large (W/2), then 16:9.
int SizePreset(MvWindow &window, int index, const MvCanvas &canvas);

// An arrow step by its Tag ("UX", "DCLY", ...): 10 with Ctrl, else 1. Returns the mark, 0 for
// an unknown Tag. The caller clamps afterwards.
int ArrowStep(MvWindow &window, const QString &tag, bool ctrl);
// A typed value for the box with Tag ("X", "CLY", ...); returns the mark, 0 for an unknown Tag.
int TypedValue(MvWindow &window, const QString &tag, const QString &text);
// ClampView then ClampCrop: what follows every step and typed value.
void ClampAll(MvWindow &window, const MvCanvas &canvas);

// What a finished read fixes: invalid or tiny windows get the default size at (0, 0), empty
// crops the whole picture, layers a permutation.
void FixAfterRead(DeviceState &s, int firstOutput, const MvCanvas &canvas);

// The first device code of an audio-source entry: a key of several codes would put "|" into
// the command and split it in two.
QString AudioCode(const QString &key);

// The group's multiviewer fields, to put back what an editor leaves without uploading.
struct GroupFields
{
    QStringList enable, audio, show, layer, view, crop;
    bool operator==(const GroupFields &) const = default;
};
GroupFields TakeGroup(const DeviceState &s, int firstOutput);
void RestoreGroup(DeviceState &s, int firstOutput, const GroupFields &fields);

} // namespace MvModel
} // namespace qk
