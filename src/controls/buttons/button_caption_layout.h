#pragma once
// How the owner-drawn button lays out its caption record in its image cell
// (0, 0, cell width, cell height). Types 0 and 1 have the button's own layout,
// with a margin of 6 and the system's disabled look for type 0; types 2 to 4 go
// through the record's general layout with fitting on and the overlay images as
// the inline images.
//
// - Type 0, one line: a text wider than the cell less 6 loses characters from
//   its end (never below three) and ends in "..."; the record is not changed.
// - Type 0, several lines: each line too wide is drawn in a smaller bold font
//   (cut to its last word when 8 pixels or less would be needed).
// - Type 1: the main text at a third of the cell, the sub text at two thirds,
//   each shrunk in its own font; drawn in the record's colours also when disabled.
#include "controls/buttons/caption_layout.h"

#include <QSize>

namespace controls {
class ImageList;
}

void DrawButtonCaption(CaptionCanvas& canvas, const CCaptionDescriber& record, const QSize& cell, bool disabled,
                       const controls::ImageList* overlay);
