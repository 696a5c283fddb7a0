/*
 * Chooses the picture for one crosspoint cell from its routing and output facts. Also maps each
 * picture to a name string for tests and diagnostics.
 */
#include "crosspoint/CellPicture.h"

using namespace Qt::StringLiterals;

namespace qk {

CellPicture ChooseCellPicture(const CellFacts &f)
{
    // Unrouted cell: the multiviewer-4 feed wins; otherwise columns alternate by input number, so
    // input 3 gives Empty and input 4 gives Gray.
    if (f.routedInput != f.input) {
        if (f.mv4Feed)
            return CellPicture::EmptyMv4;
        return (f.input % 2 != 0) ? CellPicture::Empty : CellPicture::Gray;
    }
    // Freeze is tested before black mute, so an output with both flags set shows Freeze.
    if (f.freeze == u"1"_s)
        return CellPicture::Freeze;
    if (f.blackMute == u"1"_s)
        return CellPicture::Blank;
    // A multiviewer-4 feed counts as active even when the input or output is not.
    if ((f.inputActive && f.outputActive) || f.mv4Feed) {
        switch (f.kind) {
        case DisplayCell::kPlain:
            return CellPicture::On;
        case DisplayCell::kWall:
            return CellPicture::OnWall;
        case DisplayCell::kMultiviewer:
            return CellPicture::OnMultiviewer;
        case DisplayCell::kAudio:
            return CellPicture::OnAudio;
        default:
            break;
        }
    }
    // This is reached for a routed cell that is inactive or whose kind the switch does not list;
    // audio keeps its own inactive picture.
    return f.kind == DisplayCell::kAudio ? CellPicture::OnNotActiveAudio : CellPicture::OnNotActive;
}

QString CellPictureName(CellPicture picture)
{
    switch (picture) {
    case CellPicture::Empty:
        return u"Image_EMPTY"_s;
    case CellPicture::Gray:
        return u"Image_GRAY"_s;
    case CellPicture::EmptyMv4:
        return u"Image_EMPTY_MV4"_s;
    case CellPicture::On:
        return u"Image_ON"_s;
    case CellPicture::OnNotActive:
        return u"Image_ON_notactive"_s;
    case CellPicture::OnWall:
        return u"Image_ON_VW"_s;
    case CellPicture::OnMultiviewer:
        return u"Image_ON_MV"_s;
    case CellPicture::OnAudio:
        return u"Image_ON_AUDIO"_s;
    case CellPicture::OnNotActiveAudio:
        return u"Image_ON_notactive_AUDIO"_s;
    case CellPicture::Freeze:
        return u"Image_FREEZE"_s;
    case CellPicture::Blank:
        return u"Image_BLANK"_s;
    case CellPicture::Clicked:
        return u"Image_EMPTY_CLICKED"_s;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

} // namespace qk
