#pragma once
// The one-line text form in which a font holder is stored in the settings:
//   height,width,escapement,orientation,weight,italic,underline,strikeOut,charSet,
//   outPrecision,clipPrecision,quality,pitchAndFamily,face,colour
// e.g. "-12,0,0,0,400,0,0,0,0,0,0,2,18,Times New Roman,0". The byte fields are
// numbers 0..255 and the colour an unsigned decimal COLORREF.
#include "platform/gui/colour.h"
#include "platform/gui/gdi_font.h"

#include <optional>
#include <string>
#include <string_view>

struct AutoFontText {
    platform::gui::LogFont logFont;
    platform::gui::COLORREF colour = 0;

    bool operator==(const AutoFontText&) const = default;
};

std::string FormatAutoFontText(const platform::gui::LogFont& logFont, platform::gui::COLORREF colour);

// Reads the form written by FormatAutoFontText. The face is everything between the
// thirteenth comma and the last one, so a face with a comma reads back whole.
// Numbers may have blanks around them and a sign where the field can be negative.
// Nothing when the text is not that form: fields missing, a number with other
// characters or out of its field's range, a face that a font record cannot hold
// as it is (see NormaliseFaceName).
std::optional<AutoFontText> ParseAutoFontText(std::string_view text);
