#pragma once
// Where a button loads its bitmaps by id: its creator hands it a source (the
// program's is the resource library current at the time of the call: the
// language library, or one a window made current for a while). A button
// without a source loads no id.
#include "platform/gui/resource_library.h"

#include <functional>

using ButtonBitmapSource = std::function<platform::gui::ResourceLibrary()>;
