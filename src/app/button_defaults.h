#pragma once
// The default look of the keypad and call buttons: 16 colours, 3 font records and
// 28 caption texts in the button caption format. Built with the application
// object; the language resource library may replace them entry by entry.
//
// Caption format: one record per button state, each
//   "0" TAB label TAB face TAB height TAB weight TAB colour VT
// with height and weight in decimal and the colour (0x00BBGGRR) in lower-case hex
// without leading zeros.
#include "app/language_library_abi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
class Module;
}

struct ButtonFontDef {
    std::string face; // at most 39 UTF-16 units, as the font records of the keypad
    int firstHeight;  // logical units, negative = character height
    int secondHeight;
    int weight;
};

// A caption text as a library wrote it into a buffer of the given capacity: up to
// its terminator or the buffer's end, whichever comes first; taken as UTF-8 when
// it is valid UTF-8, otherwise as Windows-1252, the 8-bit code page such texts
// were written in.
std::string ButtonTextFromLibraryBuffer(const char* buffer, std::size_t capacity);

class CKeypadDefaults {
public:
    static constexpr int kColourCount = 16;
    static constexpr int kButtonTextCount = 28;
    static constexpr int kFontCount = 3;

    CKeypadDefaults();

    // Builds the three font records and the 28 default texts and forgets the
    // library's formatting entry.
    void InitButtonTextDefs();
    // Takes the library's caption texts where it supplies them. False when the
    // library is not loaded or has no "GetButtonTextDef".
    bool LoadButtonTextDefs(platform::Module& library);
    // Takes the library's colours where it supplies them. False when the library
    // is not loaded or has no "GetColorDef".
    bool LoadColorDefs(platform::Module& library);

    // Colour by index (0x00BBGGRR); 0 outside 0..15.
    std::uint32_t Colour(int index) const;
    // Caption text by index (UTF-8); "" outside 0..27.
    const std::string& ButtonText(int index) const;
    // Font record 0..2; record 0 outside that range.
    const ButtonFontDef& Font(int index) const;
    // The library's "FormatButtonTextDef", null when it has none.
    FormatButtonTextDefFn FormatEntry() const { return m_formatEntry; }

private:
    std::array<std::uint32_t, kColourCount> m_colours;
    std::array<std::string, kButtonTextCount> m_buttonTexts;
    std::array<ButtonFontDef, kFontCount> m_fonts;
    FormatButtonTextDefFn m_formatEntry = nullptr;
};
