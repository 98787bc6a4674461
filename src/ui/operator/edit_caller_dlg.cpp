// The caller editor.
#include "ui/operator/edit_caller_dlg.h"

#include "app/profile_storage.h"
#include "app/ui/button_menu_dlg.h"
#include "callerdb/caller_mark_captions.h"
#include "callerdb/database.h"
#include "platform/gui/dialog_builder.h"
#include "ui/operator/caller_window_look.h"

namespace {

constexpr int kBackgroundBitmap = 10222;
constexpr int kMenuBitmap = 10214;
constexpr int kMenuMask = 10213;
constexpr int kCancelBitmap = 10219;
constexpr int kMarkMask = 10195;
constexpr platform::gui::COLORREF kMenuBackground = 0x646464;

// The symbol text of a caption line "0\t<symbol>\t...".
std::string SymbolOf(const std::string& captionLine)
{
    // For "0\tX\trest" the tabs are at 1 and 3, and the one character from position 2 is returned.
    // If either tab is missing the result is empty.
    const std::size_t start = captionLine.find('\t');
    const std::size_t end = start == std::string::npos ? std::string::npos : captionLine.find('\t', start + 1);
    return end == std::string::npos ? std::string() : captionLine.substr(start + 1, end - start - 1);
}

callerlook::MarkKind KindOf(int markId)
{
    // Ids other than gender and mood count as blocked, the same fallback as in
    // CEditCallerDlg::Mark, so the two agree on a control and its kind.
    switch (markId) {
    case CEditCallerDlg::kGenderId:
        return callerlook::MarkKind::Gender;
    case CEditCallerDlg::kMoodId:
        return callerlook::MarkKind::Mood;
    default:
        return callerlook::MarkKind::Blocked;
    }
}

bool RightToLeft(const GuiServices& gui)
{
    // Takes the services as a parameter because the constructor calls it for the base class,
    // before m_gui is initialised. Without settings the layout is left to right.
    return gui.settings != nullptr && gui.settings->GetInt("GUI", "RtlLayout", 0) != 0;
}

} // namespace

CEditCallerDlg::CEditCallerDlg(QWidget* parent, const GuiServices& gui)
    : CBDialog(RightToLeft(gui) ? kRtlTemplateId : kTemplateId, parent), m_gui(gui)
{
    // Index i ties a type button, its number field and the entries in m_typeIds and m_typeNames
    // together as one slot, so both id arrays must keep the same order.
    for (std::size_t i = 0; i < m_typeButtons.size(); ++i) {
        BindControl(kTypeButtonIds[i], &m_typeButtons[i]);
        BindControl(kNumberEditIds[i], &m_numbers[i]);
    }
    BindControl(IDOK, &m_ok);
    BindControl(IDCANCEL, &m_cancel);
    BindControl(kGenderId, &m_gender);
    BindControl(kMoodId, &m_mood);
    BindControl(kBlockedId, &m_blocked);
    BindControl(kNameId, &m_name);
    BindControl(kFirstNameId, &m_firstName);
    BindControl(kStreetId, &m_street);
    BindControl(kZipId, &m_zip);
    BindControl(kTownId, &m_town);
    BindControl(kTopicId, &m_topic);
    BindControl(kBirthdayId, &m_birthday);
}

CEditCallerDlg::~CEditCallerDlg() = default;

CVexMultiLed& CEditCallerDlg::Mark(int markId)
{
    return markId == kGenderId ? m_gender : markId == kMoodId ? m_mood : m_blocked;
}

std::string CEditCallerDlg::TypeName(std::int32_t typeId) const
{
    return database != nullptr ? database->GetNumberTypeName(typeId) : std::string(caller_record::kUnknownTypeText);
}

bool CEditCallerDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    CDpiScaler dpi = ScreenDpi();
    SetBackgroundMode(2);
    SetBackgroundBitmap(kBackgroundBitmap, false);
    for (CVexButton* button : {&m_typeButtons[0], &m_typeButtons[1], &m_typeButtons[2], &m_ok, &m_cancel})
        callerlook::StyleTextButton(*button, m_gui, dpi);
    callerlook::StyleMark(m_gender, callerlook::MarkKind::Gender, m_gui);
    callerlook::StyleMark(m_mood, callerlook::MarkKind::Mood, m_gui);
    callerlook::StyleMark(m_blocked, callerlook::MarkKind::Blocked, m_gui);
    callerlook::StyleBirthdayNotStored(m_birthday, m_gui, -18, dpi);
    callerlook::StyleEdit(m_topic, m_gui, "Information", -12, 400, dpi);
    static constexpr const char* kNumberCues[] = {"Number 1", "Number 2", "Number 3"};
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        callerlook::StyleEdit(m_numbers[i], m_gui, kNumberCues[i], -12, 700, 40, dpi);
    callerlook::StyleEdit(m_name, m_gui, "Name", -12, 700, 40, dpi);
    callerlook::StyleEdit(m_town, m_gui, "Town", -12, 400, 0, dpi);
    callerlook::StyleEdit(m_zip, m_gui, "ZIP", -12, 400, 0, dpi);
    callerlook::StyleEdit(m_street, m_gui, "Street", -12, 400, 0, dpi);
    callerlook::StyleEdit(m_firstName, m_gui, "First Name", -12, 400, 0, dpi);

    // The current number is one of the numbers the form shows.
    std::vector<CallerNumberEntry> numbers = CallerNumbers(record);
    // An existing record whose current number is not in its list gets it appended, with the
    // unknown type text and type id 0. An empty current number counts as listed, so no blank entry
    // is added.
    if (record.m_state != caller_record::kEmpty) {
        const bool listed = record.m_number.empty() || record.m_numbers.FindPart(record.m_number, false) >= 0;
        if (!listed)
            numbers.push_back({record.m_number, std::string(caller_record::kUnknownTypeText), 0, 0});
    } else if (!record.m_number.empty()) {
        // For an empty record the current number goes to the front of the list: as a new entry
        // with the default type, or in place of the first number, whose type then stays.
        if (numbers.empty())
            numbers.push_back(
                {record.m_number, std::string(caller_record::kUnknownTypeText), caller_record::kDefaultTypeId, 0});
        else
            numbers.front().number = record.m_number;
    }
    // The list has to be back in the record before FillForm, which takes numbers and types from
    // the record and not from this vector.
    SetCallerNumbers(record, numbers);
    FillForm();
    return true;
}

void CEditCallerDlg::FillForm()
{
    CDpiScaler dpi = ScreenDpi();
    // While the record's state is empty, the form shows blank fields and each mark in state 1,
    // whatever the record's members hold.
    const bool filled = record.m_state != caller_record::kEmpty;
    // A mark's state is the stored value plus one: value 2 is shown as state 3, and ReadForm takes
    // the one off again.
    ShowMark(kGenderId, filled ? record.m_gender + 1 : 1);
    ShowMark(kMoodId, filled ? record.m_mood + 1 : 1);
    ShowMark(kBlockedId, filled && record.IsBlocked() ? 2 : 1);
    m_topic.SetText(filled ? record.m_topic : std::string());
    m_town.setText(QString::fromStdString(filled ? record.m_town : std::string()));
    m_zip.setText(QString::fromStdString(filled ? record.m_zip : std::string()));
    m_street.setText(QString::fromStdString(filled ? record.m_street : std::string()));
    m_firstName.setText(QString::fromStdString(filled ? record.m_firstName : std::string()));
    m_name.setText(QString::fromStdString(filled ? record.m_name : std::string()));
    for (int i = 0; i < kCallerFormNumberCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        m_numbers[slot].setText(filled && i < record.m_numbers.GetPartCount()
                                    ? QString::fromStdString(record.m_numbers.GetPart(i))
                                    : QString());
        // A fresh form offers the first three types in order, and so does a
        // slot without a number: the record holds no type for it.
        const bool numbered = filled && i < record.m_numbers.GetPartCount() && slot < record.m_typeIds.size();
        // A record with a single typed number keeps that type in slot 0, while slots 1 and 2 get
        // types 2 and 3.
        m_typeIds[slot] = numbered ? record.m_typeIds[slot] : static_cast<std::int32_t>(i + 1);
        // The name is kept next to the id because ReadForm passes on the type names, not the ids.
        // Whoever changes one must change the other, as ChooseNumberType does.
        m_typeNames[slot] = TypeName(m_typeIds[slot]);
        m_typeButtons[slot].SetWindowText(m_typeNames[slot]);
    }
}

void CEditCallerDlg::ShowMark(int markId, int state)
{
    CDpiScaler dpi = ScreenDpi();
    callerlook::ShowMark(Mark(markId), KindOf(markId), state, dpi);
}

void CEditCallerDlg::ReadForm()
{
    // The copy must be taken before the first assignment: EditedCallerState at the end is given
    // both the edited record and this earlier one.
    const CCallerInfo before = record;
    record.m_topic = m_topic.Text();
    record.m_town = m_town.text().toStdString();
    record.m_zip = m_zip.text().toStdString();
    record.m_street = m_street.text().toStdString();
    record.m_firstName = m_firstName.text().toStdString();
    record.m_name = m_name.text().toStdString();
    // The mark's image index is the state that ShowMark set. Raising it to at least 1 keeps the
    // stored value from dropping below 0 when a mark shows no state.
    record.m_mood = std::max(m_mood.ImageIndex(), 1) - 1;
    record.m_gender = std::max(m_gender.ImageIndex(), 1) - 1;
    // A date not after now blocks for the default time.
    record.SetBlocked(m_blocked.ImageIndex() > 1, blockedUntil);
    std::array<CallerFormNumber, kCallerFormNumberCount> fields;
    // Each number is paired with the type name its button shows, so a type chosen for a slot
    // applies to whatever number is typed there later.
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = {m_numbers[i].text().toStdString(), m_typeNames[i]};
    ReadCallerFormNumbers(record, fields, database);
    // Comes last, since the state is worked out from all the fields taken above.
    record.m_state = EditedCallerState(record, before);
}

void CEditCallerDlg::ChooseMark(int markId, int state)
{
    // The mark has to show the new state first, because ReadForm gets the value back from the
    // mark. ReadForm also takes in the text typed so far, so the record changes before OK is
    // pressed, and callers should rely on it only after IDOK.
    ShowMark(markId, state);
    ReadForm();
}

void CEditCallerDlg::ChooseNumberType(int slot, std::int32_t typeId)
{
    const auto index = static_cast<std::size_t>(slot);
    // at() throws for a slot outside 0..2 before anything has been changed; a negative slot
    // becomes a huge index and throws too.
    m_typeIds.at(index) = typeId;
    m_typeNames.at(index) = TypeName(typeId);
    m_typeButtons.at(index).SetWindowText(m_typeNames[index]);
    // The record must hold the new type before FollowExtendedNumbers asks it whether it has an
    // extended number.
    ReadForm();
    FollowExtendedNumbers();
}

void CEditCallerDlg::FollowExtendedNumbers()
{
    // The extended-number gender replaces only an unset one, and only that value is taken back
    // when the last extended number goes. A gender the operator chose is therefore left alone in
    // both directions.
    const bool extended = record.HasExtendedNumber(database);
    if (extended && record.m_gender == caller_record::kGenderUnset)
        record.m_gender = caller_record::kGenderExtendedNumber;
    else if (!extended && record.m_gender == caller_record::kGenderExtendedNumber)
        record.m_gender = caller_record::kGenderUnset;
    // The mark must follow the record: OnOK runs ReadForm again, which reads the gender from the
    // mark and would otherwise undo the change made here.
    ShowMark(kGenderId, record.m_gender + 1);
}

void CEditCallerDlg::RunMarkMenu(int markId)
{
    CButtonMenuDlg menu(this);
    const callerlook::MarkKind kind = KindOf(markId);
    const int bitmap = kind == callerlook::MarkKind::Gender ? 10287
                       : kind == callerlook::MarkKind::Mood ? 10288
                                                            : 10310;
    menu.ResetItems(bitmap, kMarkMask, 38, 41, kMenuBackground);
    // States run from 1 to this count, and the same count limits which result is accepted after
    // the menu closes.
    const int states = kind == callerlook::MarkKind::Gender ? 3 : kind == callerlook::MarkKind::Mood ? 4 : 2;
    for (int state = 1; state <= states; ++state) {
        // The symbol of the mark's caption, in its face and colour.
        MarkCaption caption;
        // The blocked kind has no symbol caption, so its items are built from a default
        // MarkCaption.
        if (kind == callerlook::MarkKind::Gender)
            caption = FormatGenderSymbolCaption(state);
        else if (kind == callerlook::MarkKind::Mood)
            caption = FormatMoodSymbolCaption(state);
        const std::string symbol = SymbolOf(caption.text);
        ButtonMenuFont font;
        // The question mark is an ordinary character and is drawn in a text face; the other
        // symbols are glyphs of the icon font.
        font.face = symbol == "?" ? "Arial Black" : "FontAwesome";
        font.height0 = -28;
        font.weight0 = 900;
        font.height1 = -26;
        font.weight1 = 900;
        font.colour = caption.colour;
        // The command id is the base id plus the state, so state 3 becomes kButtonMenuFirstItemId
        // + 3 and is recovered below by subtracting the base.
        menu.AddItemEx(kButtonMenuFirstItemId + state, state, state, symbol, caption.colour, font);
    }
    menu.SetCancelButton(kCancelBitmap, kMarkMask, 0, 1, true, "");
    // A right-to-left editor gets the row of states mirrored, the first on the right.
    menu.SetLayout(true, false, true, true, RightToLeft(m_gui), false, false);
    const QWidget& mark = Mark(markId);
    // The anchor is given in screen coordinates, so the mark's top left corner is mapped from its
    // own coordinates first.
    menu.SetAnchorRect(QRect(mark.mapToGlobal(QPoint(0, 0)), mark.size()));
    if (menu.DoModal() != IDOK)
        return;
    const int state = menu.GetChosenCommand() - kButtonMenuFirstItemId;
    // A command outside the item range is dropped, so ChooseMark gets only states the menu
    // offered.
    if (state >= 1 && state <= states)
        ChooseMark(markId, state);
}

void CEditCallerDlg::RunTypeMenu(int slot)
{
    // The types come from the database alone, so without one the button does nothing and the slot
    // keeps its type.
    if (database == nullptr)
        return;
    std::vector<NumberTypeMenuEntry> entries;
    const auto index = static_cast<std::size_t>(slot);
    // When the database cannot fill the list, no menu opens and the slot stays as it is.
    if (!database->FillNumberTypeList(m_typeIds.at(index), hdAllowed, false, 0, 1, 5, entries))
        return;
    CButtonMenuDlg menu(this);
    menu.ResetItems(kMenuBitmap, kMenuMask, 108, 33, kMenuBackground);
    // Here the command id is the type id itself, without the offset the mark menu adds, which is
    // why the chosen command goes unchanged to ChooseNumberType.
    for (const NumberTypeMenuEntry& entry : entries)
        menu.AddItem(entry.id, entry.name, entry.itemValue, entry.secondValue);
    menu.SetCancelButton(kMenuBitmap, kMenuMask, 0, 1, true, "CANCEL");
    const QWidget& button = m_typeButtons.at(index);
    menu.SetAnchorRect(QRect(button.mapToGlobal(QPoint(0, 0)), button.size()));
    if (menu.DoModal() == IDOK)
        ChooseNumberType(slot, menu.GetChosenCommand());
}

void CEditCallerDlg::OnOK()
{
    // Text typed since the last mark or type choice is not in the record yet, so the form is read
    // once more before the dialog ends.
    ReadForm();
    done(IDOK);
}

void CEditCallerDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    const int control = static_cast<int>(id);
    // The position in kTypeButtonIds gives the slot number, so id 1004 opens the menu for slot 1.
    for (int slot = 0; slot < kCallerFormNumberCount; ++slot) {
        if (control == kTypeButtonIds[static_cast<std::size_t>(slot)]) {
            RunTypeMenu(slot);
            return;
        }
    }
    if (control == kGenderId || control == kMoodId || control == kBlockedId) {
        RunMarkMenu(control);
        return;
    }
    CBDialog::OnCommand(id, param);
}
