/*
 * Gives the caller windows' edits, buttons and marks one look, with theme colours and the face
 * taken from OperatorLook. The StyleEdit overloads share one template and add what their edit type
 * needs. Marks take two steps: StyleMark loads the image strip of a kind, then ShowMark picks the
 * image and caption for a state, so both must be given the same kind.
 */
#include "ui/operator/caller_window_look.h"

#include "callerdb/caller_info.h"
#include "callerdb/caller_mark_captions.h"
#include "controls/buttons/vex_button.h"
#include "controls/buttons/vex_led.h"
#include "controls/lists/edit_ex.h"
#include "controls/lists/vex_edit.h"
#include "controls/lists/vex_text_edit.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/gui/gdi_font.h"
#include "ui/operator/operator_look.h"

namespace callerlook {

namespace {

constexpr int kArrowBitmap = 10227;
constexpr int kArrowMask = 10224;
constexpr int kButtonBitmap = 10214;
constexpr int kButtonMask = 10213;
constexpr platform::gui::COLORREF kArrowCaption = 0x1E1E1E;
// Theme entries of the edits: text 10 on background 9, cue text grey.
constexpr int kEditText = 10;
constexpr int kEditBackground = 9;
constexpr platform::gui::COLORREF kCueColour = 0x646464;

} // namespace

// Callers pass negative heights, which by the LogFont convention mean character height without
// internal leading. Only the height is scaled; the weight goes through as it is.
QFont Font(std::string_view face, int height, int weight, CDpiScaler& dpi)
{
    platform::gui::LogFont record;
    record.lfHeight = dpi.ScaleY(height);
    record.lfWeight = weight;
    record.lfFaceName = std::string(face);
    return platform::gui::FontFromLogFont(record);
}

namespace {

// Both edit kinds take the same look.
template <class Edit>
void StyleAnyEdit(Edit& edit, const GuiServices& gui, std::string_view cue, int height, int weight, CDpiScaler& dpi)
{
    const OperatorLook look(gui);
    edit.SetBkColor(look.Colour(kEditBackground));
    edit.SetTextColor(look.Colour(kEditText));
    edit.SetTextFont(height, weight, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    edit.SetCueFont(-12, 400, 0, look.Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    edit.SetCueText(cue, kCueColour);
}

} // namespace

void StyleEdit(CEditEx& edit, const GuiServices& gui, std::string_view cue, int height, int weight, int limit,
               CDpiScaler& dpi)
{
    StyleAnyEdit(edit, gui, cue, height, weight, dpi);
    // With 0 the edit keeps the maximum length it already has, so restyling does not lift an
    // earlier limit.
    if (limit > 0)
        edit.setMaxLength(limit);
}

void StyleEdit(CVexEdit& edit, const GuiServices& gui, std::string_view cue, int height, int weight, CDpiScaler& dpi)
{
    StyleAnyEdit(edit, gui, cue, height, weight, dpi);
}

void StyleEdit(CVexTextEdit& edit, const GuiServices& gui, std::string_view cue, int height, int weight,
               CDpiScaler& dpi)
{
    StyleAnyEdit(edit, gui, cue, height, weight, dpi);
    // The topic holds what a caller's stored row and the unit's record can take.
    edit.SetLimitText(caller_record::kTopicLimit);
}

void StyleBirthdayNotStored(CEditEx& edit, const GuiServices& gui, int height, CDpiScaler& dpi)
{
    // This call sets the cue font to -12, so the smaller one below has to come after it. Limit 0
    // is enough, as the field is disabled and takes no typing.
    StyleEdit(edit, gui, "Not stored", height, 400, 0, dpi);
    // Smaller than the other cues: the phone book's field is narrow.
    edit.SetCueFont(-10, 400, 0, OperatorLook(gui).Face(), platform::gui::DEFAULT_QUALITY, &dpi);
    edit.setToolTip(QStringLiteral("Birthday: not stored, the caller record keeps none"));
    edit.setEnabled(false);
    edit.setFocusPolicy(Qt::NoFocus);
}

void StyleArrowButton(CVexButton& button, const GuiServices& gui, CDpiScaler& dpi)
{
    const OperatorLook look(gui);
    button.SetBitmapSource(look.BitmapSource());
    button.LoadImages(kArrowBitmap, kArrowMask, 44, 33, look.Colour(4));
    button.SetImageIndices(0, 1, 1, 5, 2, -1);
    // The caption is drawn in Wingdings, so the letter a window sets as caption appears as that
    // font's symbol, not as text.
    button.SetCaptionFont(-13, 900, -11, 700, "Wingdings", kArrowCaption, 1, &dpi);
}

void StyleTextButton(CVexButton& button, const GuiServices& gui, CDpiScaler& dpi)
{
    const OperatorLook look(gui);
    button.SetBitmapSource(look.BitmapSource());
    button.LoadImages(kButtonBitmap, kButtonMask, 108, 33, look.Colour(4));
    button.SetImageIndices(0, 1, 1, 2, 0, -1);
    button.SetCaptionFont(-12, 700, -11, 700, look.Face(), kArrowCaption, 1, &dpi);
}

void StyleMark(CVexMultiLed& mark, MarkKind kind, const GuiServices& gui)
{
    constexpr int kMarkMask = 10195;
    // Any kind other than Gender and Mood falls through to the last bitmap, so a new MarkKind
    // needs its own case here and in ShowMark.
    const int bitmap = kind == MarkKind::Gender ? 10287 : kind == MarkKind::Mood ? 10288 : 10310;
    const OperatorLook look(gui);
    mark.SetBitmapSource(look.BitmapSource());
    mark.LoadImages(bitmap, kMarkMask, 38, 41, look.Colour(4));
}

void ShowMark(CVexMultiLed& mark, MarkKind kind, int state, CDpiScaler& dpi)
{
    mark.SetImageIndex(state);
    // A blocked mark has no symbol: it returns with its caption untouched. The choice below relies
    // on this, since it treats whatever is not Gender as Mood.
    if (kind == MarkKind::Blocked)
        return;
    // The same number selects image and symbol: a record value of 1 arrives as state 2, which
    // shows image 2 and the symbol for 2.
    const MarkCaption caption =
        kind == MarkKind::Gender ? FormatGenderSymbolCaption(state) : FormatMoodSymbolCaption(state);
    mark.SetCaption(1, caption.text, true, &dpi);
}

} // namespace callerlook
