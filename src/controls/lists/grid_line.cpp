// Lines of a grid: the frame fields a style record gives.
#include "controls/lists/grid_line.h"

void CLineDescriber::ApplyStyle(const CLineStyle& style)
{
    frameKind = style.frameKind;
    frameFirstCell = style.firstCell;
    frameLastCell = style.lastCell;
    frameColour = style.colour;
    if (frameKind == kFrameRounded || frameKind == kFrameRectangle)
        frameShape = style.shape;
    else
        frameShape.reset();
}
