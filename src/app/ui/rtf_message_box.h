#pragma once
// The styled message boxes every question and report of the program goes
// through. Each builds rich text from a plain message (see message_rtf.h),
// styles a CVexTcxMsgBox (background colour, the bitmap buttons of the
// language library with captions " OK ", " Cancel ", " Yes ", " No ", ...,
// in the face given, colour 0x1E1E1E) and runs it. The text colour colours the
// message only. The result is the command that ended the box (IDOK, IDYES,
// IDNO, ...; 3 for a box that closed because the user clicked elsewhere).
//
// A missing caption (nullopt) gives the application name; an empty caption
// gives a box without a title bar. Colours are COLORREF; CLR_DEFAULT as
// background colour means the system's face colour.
#include "app/ui/message_box_types.h"
#include "platform/gui/colour.h"

#include <optional>
#include <string_view>

class CVexTcxMsgBox;
class QWidget;

// The button strip of the message boxes (with its mask) and its cell size at 96 DPI.
inline constexpr int kMessageButtonImageId = 10214;
inline constexpr int kMessageButtonMaskId = 10213;
inline constexpr int kMessageButtonCellWidth = 108;
inline constexpr int kMessageButtonCellHeight = 33;
// The captions' colour on the button images.
inline constexpr platform::gui::COLORREF kMessageButtonTextColour = 0x1E1E1E;

// Colours of the error boxes: white text on red.
inline constexpr platform::gui::COLORREF kErrorTextColour = 0xFFFFFF;
inline constexpr platform::gui::COLORREF kErrorBackColour = 0x0000FF;

// The look every styled box shares: the background, the button strip of the
// language library, its image indices and the caption fonts in the face.
void ApplyMessageBoxStyle(CVexTcxMsgBox& box, platform::gui::COLORREF backColour, std::string_view buttonFace);

// Modal, fading in. Message in 11 point Arial.
int RtfMessageBox(std::string_view text, std::optional<std::string_view> caption, unsigned type,
                  QWidget* parent = nullptr, platform::gui::COLORREF textColour = 0x000000,
                  platform::gui::COLORREF backColour = platform::gui::CLR_DEFAULT, std::string_view face = "Tahoma");

// RtfMessageBox with the application name as caption.
int RtfAppMessageBox(std::string_view text, unsigned type, QWidget* parent = nullptr,
                     platform::gui::COLORREF textColour = 0x000000,
                     platform::gui::COLORREF backColour = platform::gui::CLR_DEFAULT, std::string_view face = "Tahoma");

// Modal without fading, with more choices: autoCloseSeconds (0 = none) ends the
// box with the type's fallback command; a centre point other than (0, 0) centres
// the box there (kept on that screen's work area); maxWidth (pixels of the
// whole box, below 1 = none) limits the width and chooses the text size (see
// MessageTextFontForWidth); kind chooses the built-in template. `reserved` is
// not used.
int RtfMessageBoxEx(std::string_view text, std::optional<std::string_view> caption, int autoCloseSeconds, unsigned type,
                    QWidget* parent = nullptr, int reserved = 0, platform::gui::COLORREF textColour = 0x000000,
                    platform::gui::COLORREF backColour = platform::gui::CLR_DEFAULT, std::string_view face = "Tahoma",
                    int centreX = 0, int centreY = 0, int maxWidth = -1, int kind = 1);

// Fills the caller's box with the message and shows it modeless and topmost
// (create true: the result says whether it was created), or only replaces the
// text of the box that is open (create false: result 1). withButtons adds the
// buttons and icon of types 0..5 (once, when the box is filled first); bits
// 4..7 of the type choose an icon in any case.
int RtfStatusBox(std::string_view text, std::optional<std::string_view> caption, unsigned type, CVexTcxMsgBox& box,
                 bool create, bool withButtons, platform::gui::COLORREF textColour = 0x000000,
                 platform::gui::COLORREF backColour = platform::gui::CLR_DEFAULT, std::string_view face = "Tahoma");

// Hides the window when there is one; with destroy also takes a message box's
// window down (the object stays with its owner; other windows are closed).
void HideWindowAndDestroy(QWidget* window, bool destroy);
