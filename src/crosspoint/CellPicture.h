#pragma once

#include <QString>

#include "link/DisplayCell.h"

namespace qk {

// The pictures a crosspoint cell can show.
enum class CellPicture : unsigned char {
    Empty, // not routed, odd input column
    Gray, // not routed, even input column
    EmptyMv4, // not routed, the column carries the multiviewer-4 picture
    On, // routed, active, plain output
    OnNotActive, // routed, input or display missing
    OnWall, // routed, active, video-wall row
    OnMultiviewer, // routed, active, multiviewer row
    OnAudio, // routed, audio output
    OnNotActiveAudio, // routed, audio output not active
    Freeze, // routed, frozen picture
    Blank, // routed, black screen
    Clicked, // just clicked, until the next rebuild
};

struct CellFacts
{
    int input = 0; // column input k
    int routedInput = 0; // Route of the row's output
    QString freeze; // OutFreeze ("1" = on)
    QString blackMute; // OutBlackMute ("1" = on)
    bool inputActive = false;
    bool outputActive = false;
    int kind = DisplayCell::kPlain; // Kind of the row's output cell
    bool mv4Feed = false; // the cell carries the multiviewer-4 picture
};

CellPicture ChooseCellPicture(const CellFacts &facts);

// The picture's name as the designer knew it (Image_ON, Image_FREEZE, ...); for tests and diagnostics.
QString CellPictureName(CellPicture picture);

} // namespace qk
