#pragma once
// What the keypads and the dial dialog decide without a widget: which command
// a typed character stands for, whether a number may be selected for dialling,
// and the caption records of the dial dialog's SELECT button.
#include "platform/gui/colour.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numpad {

// The key buttons of every keypad (their command ids).
inline constexpr int kKeyDigit0 = 900; // 900..909: "0".."9"
inline constexpr int kKeyStar = 910;
inline constexpr int kKeyHash = 911;
inline constexpr int kKeyAllClear = 912;
inline constexpr int kKeyClear = 913;
inline constexpr int kClose = 914;
inline constexpr int kKeyCount = 14;
// The key buttons in the order the keypad binds them.
inline constexpr int kKeyIds[kKeyCount] = {900, 901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 913, 912};

// The character a key button 900..911 types; nothing for other ids.
std::optional<char> CharacterOfKey(int id);

// The key a character typed outside an edit stands for: backspace C (913),
// "#" 911, "*" 910, "0".."9" 900..909; nothing for any other character.
std::optional<int> KeyForTypedCharacter(char32_t c);

// A number the lines can dial: not empty, a dial string without letters.
bool IsDialNumber(std::string_view number);
// Whether the dial dialog may select the number: not empty, a dial string
// without letters, and not beginning with "*" (the phone book's "list all").
bool IsSelectableNumber(std::string_view number);

// Audio sources the dial dialog's buttons are coloured by.
enum class SourceLook { Normal, OnAir, PreTalk, Hold };
SourceLook LookOfSource(int audioSource); // 255: none

// The SELECT caption in normal mode: with a selectable number two records
// ("SELECT" over the number, normal and pushed), else "SELECT" alone. Heights
// are at 96 DPI (the button scales them to the screen).
std::string SelectCaption(bool enabled, std::string_view number, std::string_view face, platform::gui::COLORREF colour);
// The SELECT caption in line mode: inline images 4/5 (English locale, else 2/3)
// followed by the number when it is selectable.
std::string LineModeSelectCaption(std::string_view number, bool valid, bool englishLocale, std::string_view face,
                                  platform::gui::COLORREF colour);

// The dial dialog's template for the layout direction: right to left, the
// template with the phone book (908) and the select template with the phone
// book (965) give way to their mirrored forms (929, 967).
unsigned TemplateForLayout(unsigned templateId, bool rightToLeft);

// What the dial dialog's number edit holds when it opens (see CCallDlg).
std::string InitialNumber(bool selectMode, std::string_view preset, std::string_view newestRecent, bool databaseOpen);

// The call kind the dial dialog hands back: `Configure` with the opener's
// arguments, `Kind` the kind as read (0 unless HD is available).
class CallKindChoice {
public:
    static constexpr int kNormal = 0;
    static constexpr int kHd = 2;

    void Configure(bool hdA, int kind, bool hdB, int value);
    void ChooseHd() { m_kind = kHd; }
    void ForceHdOff() { m_hdAvailable = false; }
    int Kind() const { return m_hdAvailable ? m_kind : kNormal; }
    bool HdAvailable() const { return m_hdAvailable; }

private:
    int m_kind = kNormal;
    bool m_hdAvailable = false;
};

} // namespace numpad
