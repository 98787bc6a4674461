#pragma once
// Where the buttons load their bitmaps by id: the resource library that is
// current when the call is made (the language library, or one a window made
// current for a while). The windows' framework sits above the controls, so the
// program installs its look-up here at start-up; until then no id loads.
#include "platform/gui/resource_library.h"

#include <QImage>

#include <functional>

using ButtonBitmapSource = std::function<platform::gui::ResourceLibrary()>;

// Replaces the look-up; an empty function removes it.
void SetButtonBitmapSource(ButtonBitmapSource source);

// The bitmap of the id from the current library; a null image when there is
// none or it does not decode.
QImage LoadButtonBitmap(int id);
