// The line panel's caller screening: what the four fields, gender and mood
// show, their edit mode, and the edited caller written back to the unit.
#include "app/ui/button_menu_dlg.h"
#include "callerdb/callerdb_unit_adapter.h"
#include "callerdb/database.h"
#include "registers/info_texts.h"
#include "registers/line_info_entries.h"
#include "registers/qx4_info_base.h"
#include "ui/operator/line_dlg.h"
#include "ui/operator/line_panel_marks.h"
#include "ui/operator/line_panel_rules.h"
#include "ui/operator/operator_look.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace {

using platform::gui::COLORREF;

constexpr COLORREF kReadOnlyBack = 0x1E1E1E;
constexpr COLORREF kReadOnlyText = 0xE8E8E8;
// SetEditMode swaps between this light pair and the dark read-only pair, so the colours show
// whether a field accepts typing.
constexpr COLORREF kEditBack = 0xF0F0F0;
constexpr COLORREF kEditText = 0x000000;
constexpr COLORREF kMenuBack = 0x2D2D2D;
// The menus' pictures: the marks (38 x 41), the blocked marks after the moods, the closing button.
constexpr int kGenderBitmap = 10287;
constexpr int kMoodBitmap = 10288;
constexpr int kBlockedBitmap = 10310;
constexpr int kMarkMask = 10195;
constexpr int kCloseBitmap = 10219;
// This is the age limit checked on each refresh, not the timer's interval, which is kCauseShowMs.
// The timer only triggers the refresh that finds the cause too old.
constexpr std::int64_t kCauseShowsMs = 5000;
constexpr int kIsdnLineKind = 0;
constexpr int kVoipLineKind = 6;
constexpr const char* kUnknown = "Unknown";
// These numbers are menu command, picture index and mark value in one. ChooseMood treats
// everything below 6 as a mood.
constexpr int kUnblockItem = 6;
constexpr int kBlockItem = 7;

// Removes spaces and tabs at the front only: "  Ann " becomes "Ann ". Text made up entirely of
// them becomes empty.
std::string TrimLeft(const QString& text)
{
    std::string out = text.toStdString();
    const std::size_t first = out.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : out.substr(first);
}

// Decides for the number and caller fields whether the line counts as busy. Every other value,
// such as 0, 1, 6 or 7, counts as not busy.
bool IsBusyDisplayState(int s)
{
    return s == 2 || s == 3 || s == 4 || s == 5 || s == 8 || s == 9;
}

} // namespace

// Shows the release cause for a few seconds after a call and otherwise the preselected number. On
// a busy line only the cause of the second call can appear, and state 3 leaves the field empty.
// While the operator is typing in the field it is left alone.
void CLineDlg::RefreshNumberField()
{
    CLineCallState* const line = Line();
    CQx4InfoBase* const info = m_unit->GetQx4InfoBase();
    if (line == nullptr || info == nullptr || !m_number.isReadOnly())
        return;
    const int s = line->GetDisplayState();
    const int kind = line->GetLineKind();
    // Only ISDN and VoIP lines have cause texts; for any other kind the field stays empty while a
    // cause is due.
    const auto causeText = [&](int status) {
        if (kind == kIsdnLineKind)
            return GetIsdnErrorText(status);
        if (kind == kVoipLineKind)
            return GetSipErrorText(status);
        return std::string();
    };
    std::string text;
    if (!IsBusyDisplayState(s)) {
        // A negative age means there is nothing to show. At 4999 ms the cause is still shown, at
        // 5000 ms the preselection takes its place.
        const std::int64_t since = line->GetMsSinceCallEnd();
        if (line->GetStatusWord() != 0 && since >= 0 && since < kCauseShowsMs) {
            text = causeText(line->GetStatusWord());
            // The running check keeps the frequent refreshes from pushing the timer back again and
            // again.
            if (!m_causeTimer.IsRunning())
                m_causeTimer.Set(kCauseTimerId, kCauseShowMs, this);
        } else {
            text = info->GetPreselectionEntry(static_cast<std::size_t>(m_line)).GetNumberWithoutHdMark();
        }
    } else if (s != 3) {
        const std::int64_t since = line->GetMsSinceSecondBusyEnd();
        if (line->GetSecondStatusWord() != 0 && since >= 0 && since < kCauseShowsMs) {
            text = causeText(line->GetSecondStatusWord());
            if (!m_causeTimer.IsRunning())
                m_causeTimer.Set(kCauseTimerId, kCauseShowMs, this);
        }
    }
    // Writing only changed text spares the field a reset on every refresh.
    if (m_number.text().toStdString() != text)
        m_number.setText(QString::fromStdString(text));
}

void CLineDlg::OnTimer(std::uint32_t id)
{
    if (id == kCauseTimerId && m_causeTimer.GetId() == id) {
        // Stopped before the refresh, because RefreshNumberField may start it again if a cause is
        // still due.
        m_causeTimer.Kill();
        Refresh();
        return;
    }
    if (id == kDtmfTimerId && m_dtmfTimer.GetId() == id) {
        OnDtmfTimer();
        return;
    }
    CBDialog::OnTimer(id);
}

// Fills the name, town and information fields and the two marks. Without a call and a preselection
// everything is emptied; otherwise the fields are redrawn only when the display name or the caller
// block differs from what was drawn last.
void CLineDlg::RefreshCallerInfo()
{
    CLineCallState* const line = Line();
    CQx4InfoBase* const info = m_unit->GetQx4InfoBase();
    if (line == nullptr || info == nullptr)
        return;
    const int s = line->GetDisplayState();
    const bool hasPreselection = !info->GetPreselectionEntry(static_cast<std::size_t>(m_line)).GetValue().empty();
    const bool busy = IsBusyDisplayState(s);
    const auto show = [&](int gender, int mood) {
        ShowMarks(gender, mood);
    };
    if (!busy && !hasPreselection) {
        // Leaving edit mode comes before the clearing, because it may store an edited caller and
        // StoreCaller reads the fields. Cleared first, they would be stored empty.
        for (CVexEdit* field : {&m_information, &m_name, &m_town})
            SetEditMode(*field, true);
        for (CVexEdit* field : {&m_information, &m_name, &m_town, &m_number})
            field->clear();
        show(0, 0);
        m_cachedBlock.Clear();
        m_lastCallerText.clear();
        m_screeningStatus = 0;
        m_grid.SetCellActive("CiGender", false);
        m_grid.SetCellActive("CiMood", false);
        return;
    }
    CPcDatabaseEntryInfo* const entry = info->GetPcDatabaseEntry(static_cast<std::size_t>(m_line));
    // Without an entry the view has no block behind it, so HasBlock has to be asked before its
    // contents are used.
    CCallerStateView block(entry != nullptr ? &entry->GetRecord() : nullptr);
    std::string number;
    if (const std::string* text = info->GetLineNumberText(static_cast<std::size_t>(m_line)))
        number = *text;
    const std::string nameText = line->GetCallerRecord().GetDisplayName(false, number, line->GetLineDisplayName());
    if (nameText != m_lastCallerText || block.IsDifferent(m_cachedBlock)) {
        m_lastCallerText = nameText;
        // A block with a state of its own wins over the line's record. Only its low four bits
        // select the case: 0x14 gives 4.
        const int nibble =
            block.HasBlock() && block.GetState() != 0 ? (block.GetState() & 0x0F) : line->GetCallerRecord().GetState();
        // A field that is open for editing keeps what the operator has typed.
        const auto setIfReadOnly = [](CVexEdit& field, const std::string& text) {
            if (field.isReadOnly())
                field.setText(QString::fromStdString(text));
        };
        // A free line with a preselection shows the preselection name in place of a caller.
        const std::string preselectionName = !busy && hasPreselection ? CLineCallState::kPreselectionName : "";
        switch (nibble) {
        case 1:
        case 3:
            setIfReadOnly(m_name, !preselectionName.empty() ? preselectionName : nameText);
            show(1, 1);
            break;
        case 2:
            setIfReadOnly(m_name, "Searching ...");
            show(0, 0);
            break;
        case 4:
        case 6:
            // Without a block these states leave the fields and marks as they are.
            if (block.HasBlock()) {
                setIfReadOnly(m_information, block.GetTopic());
                setIfReadOnly(m_name, block.GetDisplayName(false, number, nameText));
                setIfReadOnly(m_town, block.GetTown());
                // Marks count from 1 because 0 means no mark: gender 0 shows mark 1, mood 3 shows
                // mark 4. A blocked caller shows 7 whatever the mood.
                show(block.GetGender() + 1, block.GetBlockedBit() ? 7 : block.GetMood() + 1);
                // The copy is what the next refresh compares with, so an unchanged block is not
                // drawn again.
                m_cachedBlock.CopyFrom(block);
            }
            break;
        default:
            setIfReadOnly(m_information, "");
            setIfReadOnly(m_town, "");
            setIfReadOnly(m_name, preselectionName);
            show(0, 0);
            m_cachedBlock.Clear();
            break;
        }
        m_screeningStatus = nibble;
    }
    m_grid.SetCellActive("CiGender", true);
    m_grid.SetCellActive("CiMood", true);
}

// Watches the three caller fields: a click opens one, while losing the focus or pressing Enter
// closes it and thereby stores the caller. Events of other objects go straight to the base class.
bool CLineDlg::eventFilter(QObject* watched, QEvent* event)
{
    CVexEdit* field = nullptr;
    for (CVexEdit* candidate : {&m_name, &m_town, &m_information}) {
        if (watched == candidate)
            field = candidate;
    }
    if (field == nullptr)
        return CBDialog::eventFilter(watched, event);
    // Leaving a field writes the caller, which waits for the caller database.
    const HandlerScope running(*this);
    CLineCallState* const line = Line();
    switch (event->type()) {
    // The press is not consumed, so it still reaches the field after the switch to editing.
    case QEvent::MouseButtonPress:
        // A click on a read-only field of a busy line opens it for editing.
        if (field->isReadOnly() && line != nullptr && !line->IsLineFree() && !m_suppressFocus)
            SetEditMode(*field, false);
        break;
    case QEvent::FocusOut:
        SetEditMode(*field, true);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (!field->isReadOnly() && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Closing the field stores the caller. The focus loss that may follow finds it
            // read-only already and does not store again. Returning true keeps Enter from the
            // field and the dialog.
            SetEditMode(*field, true);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return CBDialog::eventFilter(watched, event);
}

// Opens or closes one field and does nothing if it is already in that mode. A refusal stops only
// the opening, so a field opened earlier can still be closed and stored.
void CLineDlg::SetEditMode(CVexEdit& field, bool readOnly)
{
    CLineCallState* const line = Line();
    if (m_busy || line == nullptr || field.isReadOnly() == readOnly)
        return;
    if (!readOnly && IsRefused())
        return;
    field.SetBkColor(readOnly ? kReadOnlyBack : kEditBack);
    field.SetTextColor(readOnly ? kReadOnlyText : kEditText);
    field.setReadOnly(readOnly);
    LineCallerRecord& record = line->GetCallerRecord();
    if (!readOnly) {
        // This state marks the record as having unsaved edits; closing a field stores only when it
        // is set.
        record.SetState(line_caller::kEdited);
        // "Unknown" is no name to edit.
        if (&field == &m_name && m_name.text().compare(QString::fromLatin1(kUnknown), Qt::CaseInsensitive) == 0)
            m_name.clear();
        return;
    }
    // On a busy line an emptied name is filled in before storing, so the caller does not end up
    // nameless.
    if (&field == &m_name && m_name.text().trimmed().isEmpty() && !line->IsLineFree())
        m_name.setText(QString::fromLatin1(kUnknown));
    // StoreCaller resets the state to found, so closing further fields does not store the same
    // edit again. The empty change means that only the field texts are written.
    if (record.GetState() == line_caller::kEdited)
        StoreCaller([](CCallerStateView&) {});
}

// Writes the screened caller to the unit's entry, the line's record and, if it is open, the caller
// database. The callback applies one extra change, such as gender or mood, after the texts are set
// and before anything is sent.
void CLineDlg::StoreCaller(const std::function<void(CCallerStateView&)>& change)
{
    // Saving waits for the caller database, also when a refresh of the panel got here.
    const HandlerScope running(*this);
    CLineCallState* const line = Line();
    CQx4InfoBase* const info = line != nullptr ? m_unit->GetQx4InfoBase() : nullptr;
    CPcDatabaseEntryInfo* const entry =
        info != nullptr ? info->GetPcDatabaseEntry(static_cast<std::size_t>(m_line)) : nullptr;
    if (entry == nullptr)
        return;
    CCallerStateView block(&entry->GetRecord());
    LineCallerRecord& record = line->GetCallerRecord();
    // A block that holds a caller completes the record; the fields then override it.
    if ((block.GetState() & 0x0F) != line_caller::kFound)
        record.PackInto(block);
    // The name field holds "first name name": the last word is the name.
    const std::string full = TrimLeft(m_name.text());
    // The split is at the last space: "Mary Ann Doe" gives first name "Mary Ann" and name "Doe"; a
    // single word is the name alone.
    std::string name = full, firstName;
    if (const std::size_t space = full.find_last_of(' '); space != std::string::npos) {
        firstName = full.substr(0, space);
        name = full.substr(space + 1);
    }
    // With an empty field the line's number stands in for the name, and "Unknown" if there is no
    // number either.
    if (name.empty() && firstName.empty()) {
        std::string number;
        if (const std::string* text = info->GetLineNumberText(static_cast<std::size_t>(m_line)))
            number = *text;
        name = number.empty() ? std::string(kUnknown) : number;
    }
    // The number already in the block has priority; the line's own only fills a gap.
    std::string number = block.GetNumber();
    if (number.empty() && info->GetLineNumberText(static_cast<std::size_t>(m_line)) != nullptr)
        number = *info->GetLineNumberText(static_cast<std::size_t>(m_line));
    block.SetTexts(number, name, firstName, TrimLeft(m_town.text()), TrimLeft(m_information.text()));
    change(block);
    block.SetState(line_caller::kFound);
    // The record takes the block only once it is no longer marked as being edited.
    record.SetState(line_caller::kFound);
    record.UnpackFrom(block);
    // The caller database keeps the screened caller (a new caller gets its id there).
    CCallerInfo* const caller = GetLineCallerInfo(record);
    CDatabase* const database = LineDatabase();
    // Packing again after a successful save carries what the database added to the caller into the
    // block before it is sent. Without a database, or if saving fails, the block still goes out
    // with the edited texts.
    if (caller != nullptr && database != nullptr && database->IsOpen() && database->SaveCaller(*caller))
        record.PackInto(block);
    m_unit->SendInfoEntryOf(*entry);
    // The next refresh draws the stored caller (gender and mood included).
    m_cachedBlock.Clear();
    m_lastCallerText.clear();
    m_screeningStatus = line_caller::kEdited;
}

// A mark's value is also its picture index in the lists from MakeMarkImages; 0 stands for no mark.
// The same index is packed for all four image fields of the cell.
void CLineDlg::ShowMarks(int gender, int mood)
{
    const bool symbols = HasSymbolFont();
    const std::string face = OperatorLook(m_gui).Face();
    const auto show = [&](const char* cell, int value, const PanelMarkLook& look) {
        m_grid.SetCellText(cell, PanelMarkCellCaption(look));
        m_grid.SetCellColours(cell, kColoursText, m_panelColour, look.colour);
        m_grid.SetCellImageIndices(cell, PackFields(value, value, value, value, 47));
    };
    show("CiGender", gender, PanelGenderLook(gender, symbols, face));
    show("CiMood", mood, PanelMoodLook(mood, symbols, face));
}

// Shows the gender or mood menu at its cell and returns the chosen item's number, or -1 if nothing
// was chosen, the line refuses or the panel went away.
int CLineDlg::RunSelectorMenu(const char* cell, bool mood)
{
    CLineCallState* const line = Line();
    if (line == nullptr || IsRefused())
        return -1;
    QPointer<CButtonMenuDlg> menu = new CButtonMenuDlg(this);
    menu->setObjectName(QStringLiteral("SelectorMenu"));
    menu->ResetItems(mood ? kMoodBitmap : kGenderBitmap, kMarkMask, 38, 41, kMenuBack);
    const bool database = line->IsDatabaseUsable();
    CQx4InfoBase* const info = m_unit->GetQx4InfoBase();
    CPcDatabaseEntryInfo* const entry =
        info != nullptr ? info->GetPcDatabaseEntry(static_cast<std::size_t>(m_line)) : nullptr;
    const bool blocked = entry != nullptr && CCallerStateView(&entry->GetRecord()).GetBlockedBit();
    const bool symbols = HasSymbolFont();
    const std::string face = OperatorLook(m_gui).Face();
    // Item n shows picture n; the blocked marks follow the moods' five (6 unblocked, 7 blocked).
    const auto add = [&](int n, const PanelMarkLook& look) {
        const PanelMarkMenuHeights heights = PanelMarkMenuItemHeights(mood, look);
        ButtonMenuFont font;
        font.face = look.face;
        font.height0 = heights.normal;
        font.height1 = heights.pushed;
        font.weight0 = font.weight1 = 900;
        font.colour = look.colour;
        // The two block items take their picture from the strip of blocked marks; for the others 0
        // is passed instead of a strip and mask.
        const bool blockMark = n == kUnblockItem || n == kBlockItem;
        menu->AddItemEx(n, n, n, look.symbol, look.colour, font, true, blockMark ? kBlockedBitmap : 0,
                        blockMark ? kMarkMask : 0);
    };
    if (!mood) {
        for (int n = 1; n <= 3; ++n)
            add(n, PanelGenderLook(n, symbols, face));
    } else if (database && blocked) {
        // A blocked caller is offered only the unblock item, so a new mood can be chosen only
        // after unblocking.
        add(kUnblockItem, PanelMoodLook(0, symbols, face));
    } else {
        for (int n = 1; n <= 4; ++n)
            add(n, PanelMoodLook(n, symbols, face));
        if (database) {
            // The empty entry between the moods and the block item has command -1, which the check
            // after DoModal treats like no choice.
            menu->AddItem(-1, "");
            add(kBlockItem, PanelMoodLook(0, symbols, face));
        }
    }
    menu->SetCancelButton(kCloseBitmap, kMarkMask, 0, 1, true, "\u2715", 0xFFFFFF);
    menu->SetLayout(true, false, true, true, IsRightToLeftLayout(m_gui), false, false);
    QRect anchor;
    m_grid.GetCellScreenRect(anchor, cell);
    menu->SetAnchorRect(anchor);
    // The menu stays within the main window.
    menu->SetScreenArea(window()->frameGeometry());
    menu->DoModal();
    if (!menu)
        return -1;
    // The menu ends with the item's command, whichever way it closed after the click.
    const int chosen = menu->GetChosenCommand() > 0 ? menu->GetChosenCommand() : -1;
    delete menu.data();
    return Line() != nullptr ? chosen : -1;
}

void CLineDlg::ChooseGender()
{
    const int n = RunSelectorMenu("CiGender", false);
    if (n < 1 || n > 3)
        return;
    // The menu counts from 1 and the block from 0, the reverse of the +1 in RefreshCallerInfo:
    // item 2 stores gender 1.
    StoreCaller([n](CCallerStateView& block) { block.SetGender(n - 1); });
}

void CLineDlg::ChooseMood()
{
    const int n = RunSelectorMenu("CiMood", true);
    if (n < 1)
        return;
    // Items 1 to 4 store moods 0 to 3; 6 clears the blocked bit and 7 sets it. Blocking does not
    // call SetMood.
    StoreCaller([n](CCallerStateView& block) {
        if (n < kUnblockItem)
            block.SetMood(n - 1);
        else
            block.SetBlockedBit(n == kBlockItem);
    });
}
