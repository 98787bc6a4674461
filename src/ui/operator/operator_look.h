#pragma once
// The application's colour table and keypad face as the operator windows read
// them: from the keypad defaults the program hands in, or the built-in defaults
// when a window was given none.
#include "app/ui/gui_services.h"
#include "controls/buttons/button_bitmaps.h"
#include "platform/gui/colour.h"

#include <string>

class OperatorLook {
public:
    explicit OperatorLook(const GuiServices& gui);

    // Entry 0..15 of the colour table.
    platform::gui::COLORREF Colour(int index) const;
    // The face of the first keypad font record.
    std::string Face() const;
    // Where buttons load their bitmaps: the services' source, else the current
    // resource library.
    ButtonBitmapSource BitmapSource() const;

private:
    const GuiServices& m_gui;
};
