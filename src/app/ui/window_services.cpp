/*
 * Hands the button controls the fonts, bitmap source and look-ups they use as callbacks, so that
 * they need not include the layers above them.
 */
#include "app/ui/window_services.h"

#include "app/ui/current_resources.h"
#include "platform/gui/font_utils.h"
#include "controls/buttons/button_bitmaps.h"
#include "controls/buttons/button_control_classes.h"
#include "controls/buttons/caption_fonts.h"
#include "platform/gui/font_folder.h"

void InstallWindowServices()
{
    // The windows are drawn in Tahoma and Wingdings, which come from the font folder.
    platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder());
    RegisterButtonControlClasses();
    SetButtonBitmapSource(&CurrentResourceLibrary);
    SetCaptionFontLookup({
        [](std::string_view face) { return IsSymbolFontInstalled(face); },
        [](std::string_view face) {
            // Only the look-up's result is passed on; the local font is dropped.
            platform::gui::LogFont font{};
            return FindFontCached(font, face);
        },
    });
}
