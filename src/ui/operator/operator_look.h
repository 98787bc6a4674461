#pragma once
// The look the operator panels share: entries of the application colour table
// (from the keypad defaults the program hands in, or the built-in defaults when a
// window was given none), the face of the first keypad font record, where buttons
// load their bitmaps, and the bitmap buttons of the panels (strip 10214 with mask
// 10213, 108 x 33 cells).
#include "app/ui/gui_services.h"
#include "controls/buttons/button_bitmaps.h"
#include "platform/gui/colour.h"

#include <QImage>
#include <string>
#include <string_view>

class CVexButton;

// The colour table entry (the defaults without a keypad record).
platform::gui::COLORREF AppColour(const GuiServices& services, int index);
// The face the operator dialogs use for captions and edits.
std::string KeypadFace(const GuiServices& services);
// Whether the store's "RtlLayout" of section "GUI" asks for mirrored layouts.
bool IsRightToLeftLayout(const GuiServices& services);

// The same, bound to one window's services.
class OperatorLook {
public:
    explicit OperatorLook(const GuiServices& gui) : m_gui(gui) {}

    // Entry 0..15 of the colour table.
    platform::gui::COLORREF Colour(int index) const { return AppColour(m_gui, index); }
    std::string Face() const { return KeypadFace(m_gui); }
    // Where buttons load their bitmaps: the services' source, else the current
    // resource library.
    ButtonBitmapSource BitmapSource() const;

private:
    const GuiServices& m_gui;
};

struct PanelButtonFont {
    int height0;
    int weight0;
    int height1;
    int weight1;
};
// Images (0, 1, 1, 2, -1, -1) of the panel button strip on the background, and
// both caption records in the face and colour. The button keeps its size.
void ApplyPanelButtonLook(CVexButton& button, platform::gui::COLORREF background, const PanelButtonFont& font,
                          std::string_view face, platform::gui::COLORREF textColour);

// A strip of panel button frames (108 pixels wide each) brought to frames of
// w x h, corners kept; with mask the result is the strip's mask.
QImage StretchedPanelStrip(QImage strip, int w, int h, bool mask);
