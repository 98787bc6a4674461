#pragma once
// The operator windows' button faces: the button strip (108-pixel frames, with
// its mask) and the lock faces after it, each frame stretched to the wanted
// size with its corners kept. Unit tiles and line panels share them.
#include "controls/buttons/image_list.h"

#include <memory>

// Images 0..10 the button faces, 11 and 12 the lock faces.
std::unique_ptr<controls::ImageList> MakeButtonImageSet(int width, int height);
