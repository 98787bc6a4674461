#pragma once
// The type codes, command ids and system icons of the program's message boxes.
// The low four bits of a type choose the buttons, bits 4..7 the icon.

inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x02;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_RETRYCANCEL = 0x05;
// A box without buttons that ends when the user clicks elsewhere.
inline constexpr unsigned MB_NOBUTTONS_CLOSEONDEACTIVATE = 0x0D;
inline constexpr unsigned MB_TYPEMASK = 0x0F;

inline constexpr unsigned MB_ICONHAND = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONASTERISK = 0x40;
inline constexpr unsigned MB_ICONMASK = 0xF0;

// Commands that end a box (IDOK and IDCANCEL are in dialog_ids.h).
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// The result of a pop-up that closed because the user clicked elsewhere or its
// time ran out.
inline constexpr int kClosedByDeactivation = 3;

// The system's icons, by their resource numbers.
inline constexpr int IDI_HAND = 32513;
inline constexpr int IDI_QUESTION = 32514;
inline constexpr int IDI_EXCLAMATION = 32515;
inline constexpr int IDI_ASTERISK = 32516;

// The system icon that bits 4..7 of a type ask for; 0 for none.
constexpr int IconOfTypeBits(unsigned type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return 0;
    }
}
