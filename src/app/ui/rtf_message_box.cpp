/*
 * Turns plain text into rich text and shows it in a styled message box. The modal functions share
 * one path: resolve the background colour, fill a local box, apply the common style, run it and
 * return its result. The status function instead works on a box the caller keeps, so that repeated
 * calls can update the text of an open window.
 */
#include "app/ui/rtf_message_box.h"

#include "app/application.h"
#include "app/ui/b_dialog.h"
#include "app/ui/current_resources.h"
#include "app/ui/message_rtf.h"
#include "app/ui/vex_tcx_msg_box.h"

#include <QPoint>
#include <QWidget>

#include <string>

namespace {

// Resolved once before styling, because the same colour goes to both the box and its button
// bitmaps and has to match.
platform::gui::COLORREF ResolveBackColour(platform::gui::COLORREF colour)
{
    return colour == platform::gui::CLR_DEFAULT ? platform::gui::GetSysColor(platform::gui::COLOR_BTNFACE) : colour;
}

// Just a missing caption is replaced; an empty one passes through and stays empty.
std::string_view CaptionOrApplicationName(std::optional<std::string_view> caption)
{
    return caption.value_or(kProductTitle);
}

} // namespace

// The look every styled box shares: background, the button strip of the
// language library, the image indices and the caption fonts.
void ApplyMessageBoxStyle(CVexTcxMsgBox& box, platform::gui::COLORREF backColour, std::string_view buttonFace)
{
    box.SetBackgroundColor(backColour);
    box.SetResourceInstances(std::nullopt, CurrentResourceLibrary());
    box.SetButtonBitmaps(kMessageButtonImageId, kMessageButtonMaskId, kMessageButtonCellWidth, kMessageButtonCellHeight,
                         backColour);
    box.SetButtonStyle(0, 1, 1, 5, 10, -1);
    box.SetButtonFont(-13, 0, 900, -11, 0, 700, buttonFace, kMessageButtonTextColour, 1);
}

int RtfMessageBox(std::string_view text, std::optional<std::string_view> caption, unsigned type, QWidget* parent,
                  platform::gui::COLORREF textColour, platform::gui::COLORREF backColour, std::string_view face)
{
    const platform::gui::COLORREF back = ResolveBackColour(backColour);
    CVexTcxMsgBox box(parent, 1);
    box.SetMessage(BuildMessageRtf(text, textColour), CaptionOrApplicationName(caption), type);
    ApplyMessageBoxStyle(box, back, face);
    // The box lives on this stack frame, which works because the call returns after the box has
    // ended.
    return box.DoModalAnimated(200, AW_ACTIVATE | AW_CENTER, 200, AW_HIDE | AW_CENTER);
}

int RtfAppMessageBox(std::string_view text, unsigned type, QWidget* parent, platform::gui::COLORREF textColour,
                     platform::gui::COLORREF backColour, std::string_view face)
{
    return RtfMessageBox(text, std::nullopt, type, parent, textColour, backColour, face);
}

int RtfMessageBoxEx(std::string_view text, std::optional<std::string_view> caption, int autoCloseSeconds, unsigned type,
                    QWidget* parent, int /*reserved*/, platform::gui::COLORREF textColour,
                    platform::gui::COLORREF backColour, std::string_view face, int centreX, int centreY, int maxWidth,
                    int kind)
{
    const platform::gui::COLORREF back = ResolveBackColour(backColour);
    // The width limit selects the font, and the face it returns is used for the message and the
    // buttons alike.
    const MessageTextFont font = MessageTextFontForWidth(maxWidth, face);
    CVexTcxMsgBox box(parent, kind);
    // SetMessage reports the command that stands for the type when nobody answers; it is kept for
    // the auto-close timer below.
    const int fallback =
        box.SetMessage(BuildMessageRtf(text, textColour, font), CaptionOrApplicationName(caption), type);
    ApplyMessageBoxStyle(box, back, font.face);
    box.SetCentrePoint(QPoint(centreX, centreY));
    if (maxWidth > 0)
        box.SetMaxSize(maxWidth, -1);
    box.SetAutoClose(autoCloseSeconds, fallback);
    return box.DoModal();
}

int RtfStatusBox(std::string_view text, std::optional<std::string_view> caption, unsigned type, CVexTcxMsgBox& box,
                 bool create, bool withButtons, platform::gui::COLORREF textColour, platform::gui::COLORREF backColour,
                 std::string_view face)
{
    const platform::gui::COLORREF back = ResolveBackColour(backColour);
    const std::string rtf = BuildMessageRtf(text, textColour);
    // Buttons are added when the box is filled first, not again with every
    // text update.
    if (withButtons && (type & MB_TYPEMASK) <= MB_RETRYCANCEL && box.Buttons().empty()) {
        box.SetMessage(rtf, CaptionOrApplicationName(caption), type);
    } else {
        // Sets text, caption and icon singly, leaving the buttons alone. This also serves types
        // above MB_RETRYCANCEL. A type without icon bits keeps the icon the box already has.
        box.SetTextIsRtf(true);
        box.SetText(rtf);
        box.SetCaption(CaptionOrApplicationName(caption));
        if (const int icon = IconOfTypeBits(type); icon != 0)
            box.SetSystemIcon(icon);
    }
    ApplyMessageBoxStyle(box, back, face);
    box.SetTopmost(true);
    if (create)
        return box.Create() ? 1 : 0;
    // The setters above fill the box's state; a window that is already open gets its text through
    // this call.
    box.ReplaceText(rtf);
    return 1;
}

// Null is accepted. Hiding comes first, so the window is gone from view whichever way it is then
// taken down. A message box is destroyed through its own method, which plain close would bypass.
void HideWindowAndDestroy(QWidget* window, bool destroy)
{
    if (!window)
        return;
    window->hide();
    if (!destroy)
        return;
    if (auto* box = dynamic_cast<CTcxMsgBox*>(window))
        box->DestroyWindow();
    else
        window->close();
}
