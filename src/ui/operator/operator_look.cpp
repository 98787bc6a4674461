/*
 * Answers questions of appearance from the services a window was given: colours and caption face
 * come from the keypad record, the layout direction from the settings store, each with a fallback
 * when its pointer is null. OperatorLook binds these functions to one window and adds the choice
 * of a bitmap source. The other functions put the panel strip on a button or stretch such a strip
 * to another frame size.
 */
#include "ui/operator/operator_look.h"

#include "app/button_defaults.h"
#include "app/profile_storage.h"
#include "app/ui/current_resources.h"
#include "app/ui/rtf_message_box.h"
#include "controls/buttons/vex_button.h"
#include "controls/drawing/bitmap_stretch.h"

namespace {

const CKeypadDefaults& Keypad(const GuiServices& services)
{
    // Built on first use and kept until the program ends, so the returned reference stays valid.
    static const CKeypadDefaults defaults;
    return services.keypad != nullptr ? *services.keypad : defaults;
}

} // namespace

platform::gui::COLORREF AppColour(const GuiServices& services, int index)
{
    return Keypad(services).Colour(index);
}

std::string KeypadFace(const GuiServices& services)
{
    const std::string& face = Keypad(services).Font(0).face;
    return face.empty() ? std::string("Tahoma") : face;
}

bool IsRightToLeftLayout(const GuiServices& services)
{
    return services.settings != nullptr && services.settings->GetInt("GUI", "RtlLayout", 0) != 0;
}

void ApplyPanelButtonLook(CVexButton& button, platform::gui::COLORREF background, const PanelButtonFont& font,
                          std::string_view face, platform::gui::COLORREF textColour)
{
    // Taken before the strip is loaded and put back at the end, so the button keeps its place in
    // the layout whatever the 108 x 33 cells do to its size.
    const QSize size = button.size();
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    button.LoadImageStrip(resources.Bitmap(kMessageButtonImageId), resources.Bitmap(kMessageButtonMaskId),
                          kMessageButtonCellWidth, kMessageButtonCellHeight, background);
    button.SetImageIndices(0, 1, 1, 2, -1, -1);
    button.SetCaptionFont(font.height0, font.weight0, font.height1, font.weight1, face, textColour, 1);
    button.resize(size);
}

ButtonBitmapSource OperatorLook::BitmapSource() const
{
    if (m_gui.buttonBitmaps)
        return m_gui.buttonBitmaps;
    return &CurrentResourceLibrary;
}

QImage StretchedPanelStrip(QImage strip, int w, int h, bool mask)
{
    QSize out;
    StretchBitmapKeepCorners(out, strip, kMessageButtonCellWidth, 4, w, h, mask);
    return strip;
}
