#pragma once
// The look the caller windows share: their fonts by pixel height and weight
// (scaled to the screen), the theme colours of their edits, and the arrow
// buttons that scroll a search result.
#include "app/ui/gui_services.h"
#include "platform/gui/colour.h"

#include <QFont>

#include <string_view>

class CDpiScaler;
class CEditEx;
class CVexButton;
class CVexEdit;
class CVexTextEdit;
class CVexMultiLed;

namespace callerlook {

// A font of the face, -height pixels at 96 DPI scaled by dpi, and the weight.
QFont Font(std::string_view face, int height, int weight, CDpiScaler& dpi);
// The edits of the caller forms: theme colours, the face at the height and
// weight, the cue text, at most limit characters (0: no limit).
void StyleEdit(CEditEx& edit, const GuiServices& gui, std::string_view cue, int height, int weight, int limit,
               CDpiScaler& dpi);
void StyleEdit(CVexEdit& edit, const GuiServices& gui, std::string_view cue, int height, int weight, CDpiScaler& dpi);
void StyleEdit(CVexTextEdit& edit, const GuiServices& gui, std::string_view cue, int height, int weight,
               CDpiScaler& dpi);
// An arrow of the search result (images 10227 over 10224, 44 x 33, a
// Wingdings glyph caption).
// The birthday field of the caller forms: the caller record keeps no birthday,
// so the field takes nothing that would then be lost, and says so (its cue in
// the room it has, its tip in full).
void StyleBirthdayNotStored(CEditEx& edit, const GuiServices& gui, int height, CDpiScaler& dpi);
void StyleArrowButton(CVexButton& button, const GuiServices& gui, CDpiScaler& dpi);
// A text button of the caller windows in the panels' bitmap.
void StyleTextButton(CVexButton& button, const GuiServices& gui, CDpiScaler& dpi);

enum class MarkKind { Gender, Mood, Blocked };
// A caller mark: its image strip over mask 10194, 38 x 41.
void StyleMark(CVexMultiLed& mark, MarkKind kind, const GuiServices& gui);
// Shows the mark state (the record's value + 1; blocked 1 no, 2 yes) with the
// gender or mood symbol as its caption.
void ShowMark(CVexMultiLed& mark, MarkKind kind, int state, CDpiScaler& dpi);

} // namespace callerlook
