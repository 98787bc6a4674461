// The telephone-book pane of the dial dialog.
#include "ui/operator/tel_book_dlg.h"

#include "app/application.h"
#include "app/ui/message_rtf.h"
#include "app/ui/rtf_message_box.h"
#include "app/ui/vex_tcx_msg_box.h"
#include "callerdb/caller_form.h"
#include "callerdb/database.h"
#include "platform/format.h"
#include "platform/gui/dialog_builder.h"
#include "ui/operator/caller_window_look.h"
#include "ui/operator/edit_caller_dlg.h"

#include <vector>

namespace {

constexpr int kBackgroundBitmap = 10220;
constexpr int kBackgroundSizeId = 1761;
constexpr int kStretched = 2;
constexpr platform::gui::COLORREF kWhite = 0xFFFFFF;
constexpr platform::gui::COLORREF kRed = 0x0000FF;

std::string Text(const QLineEdit& edit)
{
    return edit.text().toStdString();
}

// A text placed in a message written with "|" control words: its own "|"
// becomes the escaped character, so a name cannot add control words.
std::string AsMessageText(std::string_view text)
{
    std::string out;
    // "A|B" becomes "A|'7cB", which shows the bar as a plain character.
    for (const char c : text)
        out += c == '|' ? std::string_view("|'7c") : std::string_view(&c, 1);
    return out;
}

// The box for numbers other callers own: the numbers and their callers bold
// (the first two places), white Arial of 16 points.
std::string NumberConflictRtf(const std::vector<std::string>& numbers, const std::vector<std::string>& names)
{
    // Needs at least one number, and a name for each number at the same index. ResolveConflicts
    // builds the two lists together, and is called only when a conflict was found.
    const bool one = numbers.size() == 1;
    const std::string number = AsMessageText(one ? numbers[0] : JoinWithAnd(numbers));
    const std::string name = AsMessageText(one ? names[0] : JoinWithAnd(names));
    const std::string text =
        one ? platform::Format("The number |b %s|b0  is already in use\nfor caller |b %s|b0  !\n\nYou have to change "
                               "the dial number or delete\nthe telephone book entry for %s !",
                               number, name, name)
            : platform::Format("The numbers |b %s|b0  are already in use\nfor caller |b %s|b0  !\n\nYou have to "
                               "change the dial number or delete\nthe telephone book entries for %s !",
                               number, name, name);
    // RTF counts font sizes in half points, so 32 is 16 points.
    return BuildMessageRtf(text, kWhite, {"Arial", 32});
}

} // namespace

CTelBookDlg::CTelBookDlg(unsigned templateId, QWidget* parent, const GuiServices& gui)
    : CBDialog(templateId, parent), m_gui(gui), m_searchBar(this, gui), m_numberBar(this, gui)
{
    m_closeLocked = true;
    BindControl(kNameId, &m_name);
    BindControl(kFirstNameId, &m_firstName);
    BindControl(kStreetId, &m_street);
    BindControl(kZipId, &m_zip);
    BindControl(kTownId, &m_town);
    BindControl(kNumberId, &m_number);
    BindControl(kTopicId, &m_topic);
    BindControl(kBirthdayId, &m_birthday);
    BindControl(kGenderId, &m_gender);
    BindControl(kMoodId, &m_mood);
    BindControl(kBlockedId, &m_blocked);
    BindControl(kNewId, &m_new);
    BindControl(kEditId, &m_edit);
    BindControl(kSaveId, &m_save);
    BindControl(kUndoId, &m_undoButton);
    BindControl(kDeleteId, &m_delete);
    BindControl(kBackId, &m_back);
    BindControl(kCallId, &m_call);
    BindControl(kPreviousId, &m_previous);
    BindControl(kNextId, &m_next);
    BindControl(kTelephoneId, &m_telephone);
    BindControl(kHdId, &m_hd);
}

CTelBookDlg::~CTelBookDlg() = default;

// The pane and its search bar have to use the same database, so both are set here. OnInitDialog
// reads the number type names from it; a database set after that does not refresh them.
void CTelBookDlg::SetDatabase(CDatabase* database)
{
    m_database = database;
    m_searchBar.SetDatabase(database);
}

void CTelBookDlg::SetTimerFactory(controls::ControlTimerFactory factory)
{
    m_searchBar.SetTimerFactory(std::move(factory));
}

// Finds the button through the control bound to the id. An id that belongs to none of them gives
// the New button, so the reference is valid in any case.
CVexButton& CTelBookDlg::Button(int id)
{
    for (CVexButton* button : {&m_new, &m_edit, &m_save, &m_undoButton, &m_delete, &m_back, &m_call, &m_previous,
                               &m_next, &m_telephone, &m_hd}) {
        if (GetDlgItem(id) == button)
            return *button;
    }
    return m_new;
}

CFocusEditExCtrl& CTelBookDlg::Edit(int id)
{
    for (CFocusEditExCtrl* edit : {&m_name, &m_firstName, &m_street, &m_zip, &m_town, &m_number, &m_birthday}) {
        if (GetDlgItem(id) == edit)
            return *edit;
    }
    return m_name;
}

CVexMultiLed& CTelBookDlg::Mark(int id)
{
    // Every id other than gender and mood gives the blocked mark.
    return id == kGenderId ? m_gender : id == kMoodId ? m_mood : m_blocked;
}

void CTelBookDlg::StyleControls()
{
    CDpiScaler dpi = ScreenDpi();
    for (CVexButton* button :
         {&m_new, &m_edit, &m_save, &m_undoButton, &m_delete, &m_back, &m_call, &m_telephone, &m_hd})
        callerlook::StyleTextButton(*button, m_gui, dpi);
    callerlook::StyleArrowButton(m_previous, m_gui, dpi);
    callerlook::StyleArrowButton(m_next, m_gui, dpi);
    // Wingdings arrows; swapped in a right-to-left layout.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The bytes are UTF-8 for U+00E8 and U+00E7, which Wingdings draws as a right and a left
    // arrow.
    m_previous.SetWindowText(rtl ? "\xC3\xA8" : "\xC3\xA7");
    m_next.SetWindowText(rtl ? "\xC3\xA7" : "\xC3\xA8");
    callerlook::StyleMark(m_gender, callerlook::MarkKind::Gender, m_gui);
    callerlook::StyleMark(m_mood, callerlook::MarkKind::Mood, m_gui);
    callerlook::StyleMark(m_blocked, callerlook::MarkKind::Blocked, m_gui);
    callerlook::StyleEdit(m_name, m_gui, "Name", -18, 700, 20, dpi);
    callerlook::StyleEdit(m_firstName, m_gui, "First Name", -12, 400, 0, dpi);
    callerlook::StyleEdit(m_street, m_gui, "Street", -12, 400, 0, dpi);
    callerlook::StyleEdit(m_zip, m_gui, "ZIP", -12, 400, 0, dpi);
    callerlook::StyleEdit(m_town, m_gui, "Town", -12, 400, 0, dpi);
    callerlook::StyleEdit(m_number, m_gui, "Number", -18, 700, 40, dpi);
    callerlook::StyleBirthdayNotStored(m_birthday, m_gui, -12, dpi);
    callerlook::StyleEdit(m_topic, m_gui, "Information", -12, 400, dpi);
    // The placeholder control sets the scale of the picture: one 300 wide and 326 high gives a
    // factor of 2 both ways. Without it the plain bitmap is used.
    if (const QWidget* size = GetDlgItem(kBackgroundSizeId))
        SetBackgroundBitmapScaled(kBackgroundBitmap, static_cast<float>(size->width()) / 150.0F,
                                  static_cast<float>(size->height()) / 163.0F);
    else
        SetBackgroundBitmap(kBackgroundBitmap, true);
}

// Prepares the controls, places the two bars and shows the first state. The type names are read
// before RefreshForm, which takes the HD name from them.
bool CTelBookDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetBackgroundMode(kStretched);
    if (m_database != nullptr)
        m_database->GetNumberTypeNames(m_typeNames, false);
    StyleControls();
    // Leaving an edit takes it into the record.
    for (QLineEdit* edit :
         std::initializer_list<QLineEdit*>{&m_name, &m_number, &m_firstName, &m_street, &m_zip, &m_town})
        connect(edit, &QLineEdit::editingFinished, this, [this] { ReadForm(); });
    // The information box is not one of the line edits above and reports leaving through its own
    // callback.
    m_topic.SetOnLeave([this] { ReadForm(); });
    const QWidget* place = GetDlgItem(kBarPlaceId);
    const QPoint at = place != nullptr ? place->pos() : QPoint(0, 0);
    // With the plain widget flag the bar sits inside the pane instead of opening as a window of
    // its own. Both bars take the same place, and RefreshForm shows one of them at a time.
    m_searchBar.setWindowFlags(Qt::Widget);
    m_searchBar.Create(CSearchBarDlg::kTemplateId, this);
    m_searchBar.move(at);
    m_searchBar.show();
    m_numberBar.setWindowFlags(Qt::Widget);
    m_numberBar.Create(CNumberBar::kTemplateId, this);
    m_numberBar.move(at);
    if (place != nullptr)
        m_numberBar.resize(place->size());
    m_numberBar.hide();
    // Over their placeholder, which is only a position and takes no clicks.
    m_searchBar.raise();
    m_numberBar.raise();
    RefreshForm(true);
    return true;
}

// Reads the form first, so that text still being typed is part of the record handed out.
void CTelBookDlg::GetCallerInfo(CCallerInfo& record)
{
    ReadForm();
    record = m_record;
}

// A record whose state is kEmpty shows as a blank form, whatever its fields hold. The copy that
// Undo restores is not changed here.
void CTelBookDlg::SetCallerInfo(const CCallerInfo& record)
{
    m_record = record;
    RefreshForm(true);
}

void CTelBookDlg::SetSearchText(const std::string& text)
{
    // Before the window exists there is no search bar to fill, and the text is dropped.
    if (!HasHandle())
        return;
    m_searchBar.SetSearchText(text, false);
    // A new search goes back from the single caller to the list.
    m_detail = false;
    RefreshForm(true);
}

// Takes the controls into m_record and works out its state, which decides which buttons are
// enabled. It runs when an edit is left and before actions that use the record, such as Save, Call
// and the editor.
void CTelBookDlg::ReadForm()
{
    if (!HasHandle())
        return;
    // Kept to tell below whether this reading changed anything.
    const CCallerInfo before = m_record;
    m_record.m_name = Text(m_name);
    m_record.m_firstName = Text(m_firstName);
    m_record.m_street = Text(m_street);
    m_record.m_zip = Text(m_zip);
    m_record.m_town = Text(m_town);
    m_record.m_number = Text(m_number);
    m_record.m_topic = m_topic.Text();
    // Image 1 stands for the value 0, so the value is the image less one: image 3 gives 2. An
    // image index of 0 is raised to 1 first and gives 0 instead of -1. RefreshForm adds the one
    // again.
    m_record.m_gender = std::max(m_gender.ImageIndex(), 1) - 1;
    m_record.m_mood = std::max(m_mood.ImageIndex(), 1) - 1;
    m_record.SetBlocked(m_blocked.ImageIndex() > 1);
    const bool named = !m_record.m_name.empty() || !m_record.m_firstName.empty();
    // A stored caller counts as a record even with its fields emptied; a new one needs a number
    // and a name or first name.
    if (m_record.m_callerId > 0 || (!m_record.m_number.empty() && named)) {
        if (m_record.IsDifferent(before))
            m_record.m_state = caller_record::kEdited;
        else if (m_record.m_state != caller_record::kEdited)
            m_record.m_state = caller_record::kFound;
    } else {
        m_record.m_state = caller_record::kEmpty;
    }
    // Only the buttons are brought up to date; the edits already hold these texts.
    RefreshForm(false);
}

// With full set, writes the record into all controls and chooses between list and detail view;
// otherwise only the enabled state of the buttons is updated. A full refresh overwrites what was
// typed, so handlers that must keep it call ReadForm first.
void CTelBookDlg::RefreshForm(bool full)
{
    if (!HasHandle())
        return;
    if (full) {
        CDpiScaler dpi = ScreenDpi();
        // An empty state blanks the controls even if m_record still holds old texts, as after a
        // deletion.
        const bool filled = m_record.m_state != caller_record::kEmpty;
        const auto show = [](QLineEdit& edit, const std::string& text) {
            // The program's own writing is no edit of the operator's.
            const QSignalBlocker quiet(edit);
            edit.setText(QString::fromStdString(text));
        };
        show(m_name, filled ? m_record.m_name : std::string());
        show(m_firstName, filled ? m_record.m_firstName : std::string());
        show(m_street, filled ? m_record.m_street : std::string());
        show(m_zip, filled ? m_record.m_zip : std::string());
        show(m_town, filled ? m_record.m_town : std::string());
        show(m_number, filled ? m_record.m_number : std::string());
        m_topic.SetText(filled ? m_record.m_topic : std::string());
        callerlook::ShowMark(m_gender, callerlook::MarkKind::Gender, filled ? m_record.m_gender + 1 : 1, dpi);
        callerlook::ShowMark(m_mood, callerlook::MarkKind::Mood, filled ? m_record.m_mood + 1 : 1, dpi);
        callerlook::ShowMark(m_blocked, callerlook::MarkKind::Blocked, filled && m_record.IsBlocked() ? 2 : 1, dpi);
        // The detail view needs a record. It shows the number bar with Back and the arrows; the
        // list view shows the search bar and, where HD is allowed, the two search mode buttons.
        const bool detail = filled && m_detail;
        m_back.setVisible(detail);
        m_previous.setVisible(detail);
        m_next.setVisible(detail);
        m_numberBar.setVisible(detail);
        m_searchBar.setVisible(!detail);
        m_telephone.setVisible(!detail && m_hdAllowed);
        m_hd.setVisible(!detail && m_hdAllowed);
        m_searchBar.SelectCaller(filled ? m_record.m_callerId : -1);
        // Index 3 is the fourth name, so at least four are needed; with fewer the text "HD" is
        // used.
        const std::string hdName = m_typeNames.GetPartCount() > 3 ? m_typeNames.GetPart(3) : std::string("HD");
        NumberBarEntries::TypeNames names;
        if (m_database != nullptr)
            names = [db = m_database](std::int32_t id) {
                return db->GetNumberTypeName(id);
            };
        m_numberBar.SetCaller(m_record, m_record.m_number, hdName, names);
        m_telephone.setCheckable(true);
        m_hd.setCheckable(true);
        // A checkable button toggles itself when clicked, so the marks are set again from the mode
        // the search bar really uses.
        m_telephone.setChecked(m_searchBar.SearchesOrdinary());
        m_hd.setChecked(m_searchBar.SearchesHd());
    }
    // Edit and Delete need an entry that exists in the database, which an id above 0 shows.
    const bool stored = m_record.m_state != caller_record::kEmpty && m_record.m_callerId > 0;
    m_save.setEnabled(m_record.m_state == caller_record::kEdited);
    // Undo is offered only while there is a copy to go back to and the record differs from it.
    m_undoButton.setEnabled(m_undo.m_state != caller_record::kEmpty && m_record.IsDifferent(m_undo));
    m_edit.setEnabled(stored);
    m_delete.setEnabled(stored);
    m_previous.setEnabled(m_searchBar.HasPrevious());
    m_next.setEnabled(m_searchBar.HasNext());
}

// Shows the caller with this id and makes it the state that Undo returns to. If it cannot be read,
// the form goes blank; after a single search hit the pane also returns to the list, while after a
// pick the view flag stays as it was.
void CTelBookDlg::LoadCaller(std::int32_t callerId, bool fromSingleHit)
{
    // Set before the look-up, so that a failure leaves an empty record and not the previous
    // caller.
    m_record.m_state = caller_record::kEmpty;
    CCallerInfo found;
    // A result counts only if it carries the id that was asked for.
    if (m_database != nullptr && callerId > 0 && m_database->FindCaller(3, "", callerId, false, -1, found) &&
        found.m_callerId == callerId) {
        m_record = found;
        m_record.m_state = caller_record::kFound;
        m_detail = true;
        NotifyOwner(kLoaded);
    } else if (fromSingleHit) {
        m_detail = false;
    }
    // On failure this copy is empty too, which disables Undo.
    m_undo = m_record;
    RefreshForm(true);
}

// Clears the form after a search. Two or more hits give a blank record in state kHasRecord, none
// or one gives kEmpty; a single hit is loaded through kFoundOne.
void CTelBookDlg::OnSearchCount(std::intptr_t count)
{
    m_record = CCallerInfo();
    m_record.m_state = count >= 2 ? caller_record::kHasRecord : caller_record::kEmpty;
    m_detail = false;
    m_undo = m_record;
    RefreshForm(true);
}

// A runner set in m_runMessage takes the place of the modal box and supplies its result.
int CTelBookDlg::RunMessage(CVexTcxMsgBox& box)
{
    return m_runMessage ? m_runMessage(box) : box.DoModal();
}

void CTelBookDlg::ShowFailure(const std::string& what)
{
    std::string text = what;
    // The database's last error is read here, so this has to be called before another database
    // call can replace it.
    if (m_database != nullptr && !m_database->GetLastError().empty())
        text += "\n\n" + m_database->GetLastError();
    CVexTcxMsgBox box(this, 1);
    box.SetMessage(BuildMessageRtf(text, kWhite), kProductTitle, 0);
    ApplyMessageBoxStyle(box, kRed, "Tahoma");
    RunMessage(box);
}

// Asks what to do about numbers that other callers own and, on Delete Entries, deletes those
// callers. It uses m_database without a test, so the caller has to make sure there is one. The
// three lists run in parallel: index i is one number, its owner's name and its owner's id.
int CTelBookDlg::ResolveConflicts(const CCallerInfo::NumberList& inUse, std::int32_t editedCallerId)
{
    std::vector<std::string> numbers;
    std::vector<std::string> names;
    std::vector<std::int32_t> owners;
    for (int i = 0; i < inUse.GetPartCount(); ++i) {
        const std::string number = inUse.GetPart(i);
        CCallerInfo owner;
        // If nobody is found, the owner stays a fresh record, and the id test before the deletion
        // skips it.
        m_database->FindCaller(1, number, 0, false, -1, owner);
        numbers.push_back(number);
        names.push_back(owner.GetDisplayName(false, number, ""));
        owners.push_back(owner.m_callerId);
    }
    const bool one = numbers.size() == 1;
    CVexTcxMsgBox box(this, 1);
    box.SetCaption(kProductTitle);
    box.SetText(NumberConflictRtf(numbers, names));
    box.SetTextIsRtf(true);
    ApplyMessageBoxStyle(box, kRed, "Tahoma");
    box.AddButton(kChangeNumbers, false, true, one ? " Change Number " : " Change Numbers ");
    box.AddButton(kDeleteEntries, true, false, one ? " Delete Entry " : " Delete Entries ");
    const int result = RunMessage(box);
    if (result == kDeleteEntries) {
        // Only other callers' entries go: a look-up that found nobody, or the
        // caller being edited, deletes nothing.
        for (const std::int32_t owner : owners) {
            if (owner > 0 && owner != editedCallerId && !m_database->DeleteCaller(owner))
                ShowFailure("The telephone book entry could not be deleted.");
        }
    }
    return result;
}

// Opens the editor on a blank record or on the current one. A new entry has the id -1; an existing
// one passes its own id, so that ResolveConflicts never deletes the caller being edited.
int CTelBookDlg::RunEditor(bool isNew)
{
    // Changes typed on the form go into the editor with the record.
    ReadForm();
    CCallerInfo edited = isNew ? CCallerInfo() : m_record;
    const std::int32_t editedId = isNew ? -1 : m_record.m_callerId;
    return CheckAndStore(std::move(edited), editedId, true);
}

// Repeats editing and checking until the numbers are free, then stores the record. It returns 1
// when stored and 2 when cancelled or failed. Example: Save starts it with editFirst false and a
// number that is taken; after Change Number that number is removed, the editor opens, and its
// result is checked again.
int CTelBookDlg::CheckAndStore(CCallerInfo edited, std::int32_t editedId, bool editFirst)
{
    bool checked = false;
    for (bool edit = editFirst;; edit = true) {
        if (edit) {
            CEditCallerDlg editor(this, m_gui);
            // The editor gets a database only while it is open, and null otherwise.
            editor.database = m_database != nullptr && m_database->IsOpen() ? m_database : nullptr;
            editor.unitIndex = m_unitIndex;
            editor.hdAllowed = m_hdAllowed;
            editor.record = edited;
            const int result = m_runEditor ? m_runEditor(editor) : editor.DoModal();
            if (result != IDOK) {
                // Cancel drops the editor's changes, and the form shows m_record as before.
                RefreshForm(true);
                return 2;
            }
            edited = editor.record;
        }
        // Leaves checked false, so the test after the loop takes the failure path before it would
        // use the null pointer.
        if (m_database == nullptr)
            break;
        // A check that failed is no "none in use": nothing is stored then.
        const std::optional<CCallerInfo::NumberList> inUse = m_database->FindNumbersInUse(edited.m_numbers, editedId);
        checked = inUse.has_value();
        if (!checked || inUse->GetPartCount() == 0)
            break;
        if (ResolveConflicts(*inUse, editedId) == kDeleteEntries)
            break;
        // Every answer except Delete Entries, closing the box included, ends here: the taken
        // numbers come out of the record and the editor opens for others.
        RemoveCallerNumbers(edited, *inUse);
    }
    if (!checked || !m_database->WriteCallerSync(edited)) {
        // The edited caller stays on the form, unsaved, for another try (Save
        // checks its numbers again, as they differ from the stored ones).
        m_record = edited;
        m_record.m_state = caller_record::kEdited;
        ShowFailure("The telephone book entry could not be saved.");
        RefreshForm(true);
        return 2;
    }
    m_record = edited;
    m_record.m_state = caller_record::kFound;
    // The list is searched again so that it shows the stored entry.
    m_searchBar.SearchAgain(true);
    RefreshForm(true);
    return 1;
}

// Stores the record on the form. Without a number or a database nothing happens. Changed numbers
// go through CheckAndStore, unchanged ones are written directly.
void CTelBookDlg::Save()
{
    ReadForm();
    if (m_record.m_number.empty() || m_database == nullptr)
        return;
    // Numbers that are not those stored (an edit whose check or write failed)
    // are checked against the other callers first, as the editor does.
    if (!SameCallerNumbers(m_record.m_numbers, m_undo.m_numbers)) {
        // The editor is skipped at first and opens only if a number is taken. A caller not stored
        // yet is passed as -1.
        CheckAndStore(m_record, m_record.m_callerId > 0 ? m_record.m_callerId : -1, false);
        return;
    }
    // The write works on a copy, so a failure leaves m_record and its edited state alone and Save
    // can be tried again.
    CCallerInfo record = m_record;
    if (!m_database->WriteCallerSync(record)) {
        ShowFailure("The telephone book entry could not be saved.");
        return;
    }
    m_record = record;
    m_record.m_state = caller_record::kFound;
    RefreshForm(false);
    m_searchBar.SearchAgain(true);
}

// Deletes the shown caller after a question. A failure is reported and leaves the form as it was.
void CTelBookDlg::Delete()
{
    if (m_database == nullptr)
        return;
    CVexTcxMsgBox box(this, 1);
    box.SetMessage(BuildMessageRtf(platform::Format("Do you really want to delete the \ntelephone book entry for %s?",
                                                    m_record.GetDisplayName(false, "", "")),
                                   kWhite),
                   kProductTitle, MB_YESNO);
    ApplyMessageBoxStyle(box, kRed, "Tahoma");
    // Without a stored id there is nothing to delete, even after Yes.
    if (RunMessage(box) != IDYES || m_record.m_callerId <= 0)
        return;
    if (!m_database->DeleteCaller(m_record.m_callerId)) {
        ShowFailure("The telephone book entry could not be deleted.");
        return;
    }
    m_record.m_state = caller_record::kEmpty;
    // A record restored by Undo then no longer carries the deleted id, so Edit and Delete stay
    // disabled for it.
    m_undo.m_callerId = 0;
    RefreshForm(true);
    m_searchBar.SearchAgain(false);
}

// Puts the number chosen in the number bar into the record and tells the owner which kind of call
// is wanted.
void CTelBookDlg::Call()
{
    ReadForm();
    m_record.m_number = m_numberBar.GetNumber();
    // The full refresh writes the chosen number into its edit. Without it the next ReadForm, as in
    // GetCallerInfo, would bring the old number back.
    RefreshForm(true);
    NotifyOwner(m_numberBar.IsHd() ? kHdCall : static_cast<std::uint32_t>(kCallId));
}

void CTelBookDlg::NotifyOwner(std::uint32_t id)
{
    // The command is posted, so the owner handles it after the current handler has returned. With
    // a parent that is no platform window it is dropped.
    if (auto* parent = dynamic_cast<platform::Window*>(parentWidget()))
        parent->Handle().PostCommand(id);
}

// Handles the search bar's messages first, then the pane's own buttons. For kFoundOne the
// parameter is the caller's id, for kFoundCount the number of hits; a pick is read from the search
// bar instead. All three are ignored without a database.
void CTelBookDlg::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case CSearchBarDlg::kFoundOne:
        if (m_database != nullptr)
            LoadCaller(static_cast<std::int32_t>(param), true);
        return;
    case CSearchBarDlg::kFoundCount:
        if (m_database != nullptr)
            OnSearchCount(param);
        return;
    case CSearchBarDlg::kPicked:
        if (m_database != nullptr)
            LoadCaller(m_searchBar.GetSelectedCallerId(), false);
        return;
    default:
        break;
    }
    switch (static_cast<int>(id)) {
    case kNewId:
        RunEditor(true);
        return;
    case kEditId:
        RunEditor(false);
        return;
    case kSaveId:
        Save();
        return;
    case kUndoId:
        // Goes back to the copy made at the last load or search, not just one step.
        m_record = m_undo;
        RefreshForm(true);
        return;
    case kDeleteId:
        Delete();
        return;
    case kBackId:
        m_detail = false;
        RefreshForm(true);
        return;
    case kCallId:
        Call();
        return;
    case kPreviousId:
        m_searchBar.SelectPrevious();
        return;
    case kNextId:
        m_searchBar.SelectNext();
        return;
    case kTelephoneId:
        // Typed text is read first, since the full refresh below would overwrite it.
        ReadForm();
        m_searchBar.SetSearchMode(true, false);
        RefreshForm(true);
        return;
    case kHdId:
        ReadForm();
        // Where HD is not allowed this falls back to the ordinary search, so one mode stays on.
        m_searchBar.SetSearchMode(!m_hdAllowed, m_hdAllowed);
        RefreshForm(true);
        return;
    case kGenderId:
    case kMoodId:
    case kBlockedId:
        return; // the marks only show the record
    default:
        CBDialog::OnCommand(id, param);
    }
}
