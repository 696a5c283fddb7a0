#pragma once

namespace qk {

// The output picture a multiviewer composes its windows on, in pixels.
struct MvCanvas
{
    int W = 1920;
    int H = 1080;
    bool operator==(const MvCanvas &) const = default;
};

// One window of a multiviewer as the editor works on it: geometry in output pixels, crop in
// percent of the source picture.
struct MvWindow
{
    bool Show = false;
    int Layer = 0; // 1..4 after NormalizeLayers; 4 is on top
    int X = 0;
    int Y = 0;
    int LX = 0;
    int LY = 0;
    int CX = 0;
    int CY = 0;
    int CLX = 0;
    int CLY = 0;
    bool operator==(const MvWindow &) const = default;
};

// MvChangeMask: which windows and which of their attributes wait for an upload.
namespace MvMask {
constexpr int kWindow1 = 0x1;
constexpr int kWindows = 0xF;
constexpr int kPosition = 0x1000;
constexpr int kSize = 0x2000;
constexpr int kLayer = 0x4000;
constexpr int kCrop = 0x8000;
constexpr int kAudio = 0x10000;
constexpr int kShow = 0x20000;
constexpr int kAttributes = kPosition | kSize | kLayer | kCrop | kShow;
constexpr int windowBit(int w)
{
    return kWindow1 << (w - 1);
}
} // namespace MvMask

} // namespace qk
