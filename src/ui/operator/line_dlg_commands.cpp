// The line panel's commands: routing, drop and marks, recall, DTMF, AGC, the
// preselected number and the caller-screening fields with gender and mood.
#include "app/ui/button_menu_dlg.h"
#include "callerdb/caller_state_packing.h"
#include "callerdb/callerdb_unit_adapter.h"
#include "callerdb/database.h"
#include "registers/info_texts.h"
#include "registers/line_info_entries.h"
#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "ui/operator/call_dlg.h"
#include "ui/operator/dial_dialog_setup.h"
#include "ui/operator/dtmf_pad.h"
#include "ui/operator/line_dlg.h"
#include "ui/operator/line_panel_rules.h"
#include "ui/operator/modify_level_dlg.h"
#include "ui/operator/select_caller_dlg.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"

#include <QPointer>

namespace {

// RouteLine and Recall take this template whenever m_mode is kModeDialDialog. That choice skips
// DialTemplateFor, so it does not depend on the line's caller database.
constexpr unsigned kDialTemplateForMode10 = 959;
constexpr unsigned kDialTemplateWithPhoneBook = 908;
constexpr int kNetworkReleaseCode = 67;
// The codes 64, 66 and 67 go out as the first argument of SendLineDial. Only 64 travels with a
// number; the flash and the network release pass an empty one.
constexpr int kRecallDialCode = 64;
constexpr int kRecallFlashCode = 66;

} // namespace

// Scopes nest: a gender command holds one scope in OnCommand and StoreCaller opens a second, so
// the depth is a count and not a flag.
CLineDlg::HandlerScope::HandlerScope(CLineDlg& panel) : m_panel(&panel)
{
    ++panel.m_handlerDepth;
}

CLineDlg::HandlerScope::~HandlerScope()
{
    // A modal dialog run by the handler can outlive the panel. The guarded pointer then reads null
    // and the counter, which went with the panel, must not be touched.
    if (m_panel.isNull())
        return;
    // Only the outermost scope reports. With depth 2, the inner destructor counts down to 1 and
    // stays quiet, and the outer one reaches 0 and calls m_handlerDone. The call comes last, so
    // nothing of the panel is used after it.
    if (--m_panel->m_handlerDepth == 0 && m_panel->m_handlerDone)
        m_panel->m_handlerDone();
}

// The scope opened first covers the whole command, including any modal dialog it runs, so
// m_handlerDone cannot fire while a dialog started here is still on the stack. Without a line
// every command goes to the base dialog.
void CLineDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    const HandlerScope running(*this);
    CLineCallState* const line = Line();
    if (line == nullptr) {
        CBDialog::OnCommand(id, param);
        return;
    }
    // Serves only as the fallback for the on-air command, when the unit has no config base to read
    // the operation mode from.
    const unsigned modeRegister = m_unit->GetStationFacts().operationMode;
    const StationFacts facts = m_unit->GetStationFacts();
    switch (id) {
    case kPreTalkCommand:
        RouteLine(GetOwnPreTalkSource(facts));
        break;
    case kHoldCommand:
        // Hold is simply the route to target 0; RouteLine derives its flag from that, so 0 is the
        // one target sent with the flag false.
        RouteLine(0);
        break;
    case kOnAirCommand: {
        const unsigned word =
            m_unit->GetQx4ConfigBase() != nullptr ? m_unit->GetQx4ConfigBase()->operationMode.GetWord() : modeRegister;
        RouteLine(PanelOnAirTarget(word, m_line, GetFirstOnAirSource(facts, m_line)));
        break;
    }
    case kOnAir1Command:
        RouteLine(GetFirstOnAirSource(facts, m_line));
        break;
    case kOnAir2Command:
        RouteLine(GetSecondOnAirSource(facts, m_line));
        break;
    case kDropCommand:
        DropOrMark();
        break;
    case kRecallCommand:
        Recall();
        break;
    case kDtmfPadCommand:
        RunDtmfPad();
        break;
    case kAgcCommand:
        ToggleAgc();
        break;
    case kSelectNumberCommand:
        SelectNumber();
        break;
    case kAssignCallerCommand:
        AssignCaller();
        break;
    case kGenderCommand:
        ChooseGender();
        break;
    case kMoodCommand:
        ChooseMood();
        break;
    case kLevelPopUpCommand:
        RunLevelPopUp();
        break;
    default:
        CBDialog::OnCommand(id, param);
        return;
    }
    // Commands handled above end here and redraw the panel, while the default case and the case
    // without a line return earlier and leave that to the base class.
    if (HasHandle())
        Refresh();
}

CDatabase* CLineDlg::LineDatabase() const
{
    // The window's caller database hands itself to the unit's lines.
    const CLineCallState* const line = Line();
    // The cast yields null both for a line without a database and for one whose database is of
    // another class, so callers have to accept null.
    return line != nullptr ? dynamic_cast<CDatabase*>(line->GetDatabase()) : nullptr;
}

// Runs the dial dialog and returns true only for a confirmed, non-empty number. The number and
// kind are also filled in when the user cancels, so callers must go by the return value and not by
// the text.
bool CLineDlg::AskNumber(unsigned templateId, std::string& number, int& kind, int* result)
{
    QPointer<CCallDlg> dialog = new CCallDlg(templateId, this, m_gui);
    if (CLineCallState* const line = Line())
        PrepareDialDialog(*dialog, *m_unit, static_cast<std::uint32_t>(line->GetLineKind()), LineDatabase(),
                          GetLineCallerInfo(line->GetCallerRecord()));
    int answer = dialog->DoModal();
    // A negative answer means that the dialog did not run. The retry uses the template without a
    // phone book, and the same comparison then stops a second retry, so the recursion is at most
    // one level deep.
    if (answer < 0 && dialog && templateId != CCallDlg::kTemplateWithoutPhoneBook) {
        // A language library without the phone-book template: the plain keypad.
        delete dialog.data();
        return AskNumber(CCallDlg::kTemplateWithoutPhoneBook, number, kind, result);
    }
    if (!dialog)
        return false; // the panel went away while the dialog ran
    // The results are copied out before the dialog is deleted, because they live in it.
    number = dialog->GetNumber();
    kind = dialog->GetCallKind();
    delete dialog.data();
    if (result != nullptr)
        *result = answer;
    return answer == CCallDlg::kResultSelected && !number.empty();
}

// Brings the line to an audio target by whichever step its state calls for. ChoosePanelRoute
// decides from the line's state, its present target, the wanted one and whether a number is
// preselected; the switch only carries the decision out.
void CLineDlg::RouteLine(int target)
{
    CLineCallState* const line = Line();
    if (line == nullptr || IsRefused())
        return;
    const bool flag = target != 0;
    const int station = Station();
    CQx4InfoBase* const info = m_unit->GetQx4InfoBase();
    // Without an info base the pointer stays null and the preselected text stays empty. The dial
    // case dereferences the pointer, so it may only be chosen when that text is not empty.
    const CPreselectionInfo* preselection =
        info != nullptr ? &info->GetPreselectionEntry(static_cast<std::size_t>(m_line)) : nullptr;
    const std::string preselected = preselection != nullptr ? preselection->GetNumberWithoutHdMark() : std::string();
    switch (ChoosePanelRoute(false, line->IsLineFree(), line->GetConnectionState(), line->GetAudioTarget(), target,
                             !preselected.empty())) {
    case PanelRouteAction::DialPreselection:
        // Kind 2 stands for an HD call and 0 for a normal one, the same values that SelectNumber
        // gets from its dialog and stores as a leading "H" or none.
        m_unit->Dial(m_line, preselection->IsHd() ? 2 : 0, target, preselected, station, flag);
        break;
    case PanelRouteAction::AskNumber: {
        const unsigned templateId =
            m_mode == kModeDialDialog
                ? kDialTemplateForMode10
                : DialTemplateFor(LineDatabase(), kDialTemplateWithPhoneBook, CCallDlg::kTemplateWithoutPhoneBook);
        std::string number;
        int kind = 0;
        // The line is looked up again because events ran while the dialog was open. A cancelled or
        // empty entry leaves the line as it was.
        if (AskNumber(templateId, number, kind) && Line() != nullptr)
            m_unit->Dial(m_line, kind, target, number, station, flag);
        break;
    }
    case PanelRouteAction::Accept:
        m_unit->AcceptCall(m_line, target, station, flag);
        break;
    case PanelRouteAction::DtmfPad:
        RunDtmfPad();
        break;
    case PanelRouteAction::SetTarget:
        m_unit->SetLineAudioTarget(m_line, target, station, flag);
        break;
    case PanelRouteAction::Refused:
        break;
    }
}

void CLineDlg::DropOrMark()
{
    CLineCallState* const line = Line();
    if (line == nullptr)
        return;
    const CQx4ConfigBase* config = m_unit->GetQx4ConfigBase();
    // Flag 2 of the interface options switches marking off. Without a config base marking stays
    // enabled.
    const bool markingDisabled = config != nullptr && config->userInterfaceOptions.GetFlag(2);
    const bool free =
        IsLineFree(static_cast<LineConnectionState>(line->GetConnectionState()), m_unit->GetBoardHardwareType());
    switch (ChoosePanelDrop(free, markingDisabled, line->GetNetworkStatus())) {
    case PanelDropAction::ToggleMark:
        m_unit->WriteInfoValue(!line->IsMarked(), 1u << m_line);
        break;
    case PanelDropAction::NetworkRelease:
        m_unit->SendLineDial(kNetworkReleaseCode, m_line, "", line->GetAudioTarget());
        break;
    case PanelDropAction::Drop:
        m_unit->DropLine(m_line, -1);
        break;
    case PanelDropAction::None:
        break;
    }
}

// Sends either a flash or a further number on the line. For a number it asks first, then accepts a
// call that is still ringing, waits for the connection and only then transmits, because the number
// is meant for a connected line.
void CLineDlg::Recall()
{
    CLineCallState* const line = Line();
    if (line == nullptr)
        return;
    const int network = line->GetNetworkStatus();
    const bool pots = line->IsPotsLine();
    // A POTS line is passed as kind 1 whatever its own line kind says.
    if (ChoosePanelRecall(pots ? 1 : line->GetLineKind(), network) == PanelRecallAction::Flash) {
        m_unit->SendLineDial(kRecallFlashCode, m_line, "", line->GetAudioTarget());
        return;
    }
    const unsigned templateId = m_mode == kModeDialDialog ? kDialTemplateForMode10
                                                          : DialTemplateFor(LineDatabase(), kDialTemplateWithPhoneBook,
                                                                            CCallDlg::kTemplateWithoutPhoneBook);
    std::string number;
    int kind = 0;
    if (!AskNumber(templateId, number, kind) || Line() == nullptr)
        return;
    // Waiting for the line state can let the unit go away. The token is fetched beforehand, so
    // that its expiry can be seen afterwards without touching the unit or the line.
    const std::weak_ptr<const bool> alive = m_unit->GetLifeToken();
    if (line->GetConnectionState() == kLineIncomingCall) {
        m_unit->AcceptCall(m_line, 0, Station(), false);
        m_unit->WaitForLineState(
            m_line, [](LineConnectionState s, std::uint32_t h) { return IsLineExtPhoneOrConnected(s, h); }, 3);
        if (alive.expired())
            return;
    }
    // The result of the wait is not used, so the state is read again here. A call that did not
    // connect in time gets no digits.
    if (!IsLineExtPhoneOrConnected(static_cast<LineConnectionState>(line->GetConnectionState()),
                                   m_unit->GetBoardHardwareType()))
        return;
    // The network status is the one read before the dialog opened. On a line other than POTS the
    // number goes out only if that status was 0.
    if (pots)
        m_unit->SendLineNumber(m_line, number);
    else if (network == 0)
        m_unit->SendLineDial(kRecallDialCode, m_line, number, line->GetAudioTarget());
}

void CLineDlg::RunDtmfPad()
{
    if (Line() == nullptr || IsRefused())
        return;
    // A panel that has its own pad points it at this line and shows it, then returns at once.
    // Otherwise a temporary pad runs modally below.
    if (m_pad != nullptr) {
        m_pad->SetLine(static_cast<std::uint8_t>(m_line));
        m_pad->ShowPad(true);
        return;
    }
    // On the heap with the panel as parent: a panel that goes while the pad
    // runs takes the pad along, and the pointer then reads null.
    QPointer<CDtmfPad> pad = new CDtmfPad(this, m_gui);
    pad->SetUnitAndLine(m_unit, static_cast<std::uint8_t>(m_line));
    pad->DoModal();
    delete pad.data();
}

void CLineDlg::ToggleAgc()
{
    CQx4InfoBase* const info = Line() != nullptr ? m_unit->GetQx4InfoBase() : nullptr;
    if (info == nullptr)
        return;
    // The reference matters: the flip has to land in the register entry itself, since the whole
    // entry is sent next. Any value other than 0 counts as on and becomes 0.
    auto& agc = info->lineOnOff.GetValue()[static_cast<std::size_t>(m_line)];
    agc = agc != 0 ? 0 : 1;
    m_unit->SendInfoEntry(info->lineOnOff);
}

// Edits the number a free line will dial next. A selected number replaces the preselection,
// clearing also wipes the caller shown for it, and any other result changes nothing and skips the
// update.
void CLineDlg::SelectNumber()
{
    CLineCallState* const line = Line();
    CQx4InfoBase* const info = line != nullptr ? m_unit->GetQx4InfoBase() : nullptr;
    if (info == nullptr || !line->IsLineFree())
        return;
    CPreselectionInfo& preselection = info->GetPreselectionEntry(static_cast<std::size_t>(m_line));
    CDatabase* const database = LineDatabase();
    QPointer<CCallDlg> dialog = new CCallDlg(DialTemplateFor(database, CCallDlg::kSelectTemplateWithPhoneBook,
                                                             CCallDlg::kSelectTemplateWithoutPhoneBook),
                                             this, m_gui);
    ShowPhoneBook(*dialog, database, GetLineCallerInfo(line->GetCallerRecord()));
    dialog->SetSelectMode(true);
    dialog->SetNumber(preselection.GetNumberWithoutHdMark());
    // The HD choice starts as the preselection's mark; the phone book then looks for HD numbers.
    const bool hdMarked = preselection.IsHd();
    const bool hdSwitch = IsdnHdCallsEnabled(*m_unit);
    dialog->Configure(hdSwitch, line->GetLineKind(), hdSwitch, hdMarked ? 2 : 0);
    dialog->SetSearchMode(!hdMarked, hdMarked);
    const int result = dialog->DoModal();
    if (!dialog || Line() == nullptr)
        return;
    const std::string number = dialog->GetNumber();
    const int kind = dialog->GetCallKind();
    delete dialog.data();
    if (result == CCallDlg::kResultSelected) {
        // The HD choice is kept inside the text: "123" with kind 2 is stored as "H123", with any
        // other kind as "123".
        preselection.GetValue() = kind == 2 ? "H" + number : number;
        m_unit->SendInfoEntry(preselection);
    } else if (result == CCallDlg::kResultCleared) {
        preselection.GetValue().clear();
        m_unit->SendInfoEntry(preselection);
        // A call may have arrived while the dialog was open. The caller data then belongs to that
        // call and is kept; only the preselection is cleared.
        if (line->IsLineFree()) {
            line->GetCallerRecord().Reset();
            if (CPcDatabaseEntryInfo* entry = info->GetPcDatabaseEntry(static_cast<std::size_t>(m_line))) {
                CCallerStateView(&entry->GetRecord()).Clear();
                m_unit->SendInfoEntryOf(*entry);
            }
        }
    } else {
        return;
    }
    line->Update();
}

// Puts a caller picked from the database on a busy line. It needs an open database, and the search
// starts with the line's number if there is one.
void CLineDlg::AssignCaller()
{
    CLineCallState* const line = Line();
    CQx4InfoBase* const info = line != nullptr ? m_unit->GetQx4InfoBase() : nullptr;
    CDatabase* const database = LineDatabase();
    if (info == nullptr || line->IsLineFree() || database == nullptr || !database->IsOpen())
        return;
    QPointer<CSelectCallerDlg> dialog = new CSelectCallerDlg(this, m_gui);
    dialog->SetDatabase(database);
    if (const CCallerInfo* const caller = GetLineCallerInfo(line->GetCallerRecord()))
        dialog->SetCallerInfo(*caller);
    if (const std::string* const number = info->GetLineNumberText(static_cast<std::size_t>(m_line)))
        dialog->SetSearchText(*number);
    const int result = dialog->DoModal();
    if (!dialog || Line() == nullptr)
        return; // the panel went away while the dialog ran
    CCallerInfo chosen;
    dialog->GetCallerInfo(chosen);
    delete dialog.data();
    CPcDatabaseEntryInfo* const entry = info->GetPcDatabaseEntry(static_cast<std::size_t>(m_line));
    if (result != CSelectCallerDlg::kResultSelected || entry == nullptr)
        return;
    // The chosen caller as the database holds it, whatever the form's reading made of it.
    chosen.m_state = caller_record::kFound;
    // The view works on the entry's own record, so assigning the caller through it already changes
    // what SendInfoEntryOf transmits.
    CCallerStateView block(&entry->GetRecord());
    AssignCallerState(block, chosen);
    m_unit->SendInfoEntryOf(*entry);
}

void CLineDlg::RunLevelPopUp()
{
    CLineCallState* const line = Line();
    // The pointer doubles as a lock: while one pop-up runs its modal loop, a second click on the
    // levels does nothing.
    if (line == nullptr || IsRefused() || line->IsLineFree() || m_levelPopUp != nullptr)
        return;
    // On the heap like the panel's other dialogs: a child on the stack would be deleted twice by a panel that went.
    const QPointer<CLineDlg> alive(this);
    QPointer<CModifyLevelDlg> popUp = new CModifyLevelDlg(this, m_panelColour);
    popUp->SetUnit(m_unit, m_line);
    popUp->SetOwnerRects(QRect(mapToGlobal(QPoint(0, 0)), size()), window()->frameGeometry());
    // Published before DoModal so that RefreshLevels can keep the pop-up's meter moving while the
    // modal loop runs.
    m_levelPopUp = popUp.data();
    popUp->DoModal();
    // If the panel has gone, its members have too, and the child pop-up went with it; nothing may
    // be written any more.
    if (!alive)
        return;
    // Reset before the pop-up is deleted, so RefreshLevels cannot reach a deleted dialog.
    m_levelPopUp = nullptr;
    delete popUp.data();
}
