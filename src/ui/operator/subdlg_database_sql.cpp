/*
 * Edits a unit's caller database settings in a child page: connection texts, operation word,
 * number types and location details. Controls are filled from the configuration once, and Save
 * writes them back to it. The number types take another path: they are edited in m_types, shown in
 * the list, and written through an open back end by SaveNumberTypes. OpenBackEnd picks the
 * database for reading and saving the types and for the location lists, and Refresh rebuilds what
 * depends on it. The owner should ask CanLeave before the page goes, or edited types are lost.
 */
#include "ui/operator/subdlg_database_sql.h"

#include "callerdb/caller_db_unit_settings.h"
#include "callerdb/location_details.h"
#include "callerdb/sql_caller_database.h"
#include "controls/lists/easy_list_ctrl.h"
#include "registers/qx4_config_base.h"
#include "unit/qx4.h"
#include "unit/station_message.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace {

constexpr const char* kCaption = "Database";
constexpr const char* kLibraries[] = {"Default", "Named Pipes", "TCP/IP"};
// The combo box shows the text and carries the hours as item data. Reading and saving go by the
// hours, so the order of the rows has no meaning.
struct AutoLock {
    const char* text;
    int hours;
};
constexpr AutoLock kAutoLocks[] = {
    {"Never", 0},   {"1 Hour", 1},    {"2 Hours", 2}, {"3 Hours", 3}, {"4 Hours (Default)", 4},
    {"6 Hours", 6}, {"12 Hours", 12}, {"1 Day", 24},  {"1 Week", 168}};
constexpr int kTextLimit = 50;
constexpr const char* kConnectionTypes[] = {"Telephone", "ISDN HD"};
constexpr const char* kNewTypeName = "New Type";
constexpr const char* kUnsavedQuestion =
    "You have modified the Phone Type list.\n\nDo you want to save your modifications?";

// Null when the control is missing or is no combo box, so callers test the result.
QComboBox* Combo(const CTemplatePropertyPage& page, int id)
{
    return qobject_cast<QComboBox*>(page.GetDlgItem(id));
}

} // namespace

CSubdlgDatabaseSql::CSubdlgDatabaseSql(CQx4& unit, CQx4ConfigBase& config)
    : CTemplatePropertyPage(kTemplateId), m_unit(unit), m_config(config)
{
}

// Stops only the holder's own back end. One given through UseBackEnd belongs to the caller and is
// left running.
CSubdlgDatabaseSql::~CSubdlgDatabaseSql()
{
    m_holder.StopDatabase();
}

void CSubdlgDatabaseSql::Create(QWidget* parent, QPoint position)
{
    // Qt hides a widget when its parent changes, so show has to come after this.
    setParent(parent);
    move(position);
    show();
    OnSetActive();
}

void CSubdlgDatabaseSql::OnInitDialog()
{
    const CallerDbConfig stored = ReadUnitCallerDbConfig(m_config);
    // The four edits have consecutive ids, 1530 to 1533, which match texts 0 to 3. Text 4 is the
    // network library and goes to the combo box below.
    for (int i = 0; i < 4; ++i) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kServerId + i)))
            edit->setMaxLength(kTextLimit);
        SetText(kServerId + i, stored.serverTexts[static_cast<std::size_t>(i)]);
    }
    if (auto* libraries = qobject_cast<QComboBox*>(GetDlgItem(kNetworkLibraryId))) {
        for (const char* text : kLibraries)
            libraries->addItem(QString::fromUtf8(text));
        libraries->setCurrentIndex(NetworkLibraryChoice(stored.serverTexts[4]));
    }
    // One word holds both the lock hours and the show-cleared switch; Save packs the two together
    // again with OperationWord.
    const std::uint16_t word = m_config.GetCustomOperationConfig().dbOperationParam.GetValue()[0];
    if (auto* locks = qobject_cast<QComboBox*>(GetDlgItem(kAutoLockId))) {
        for (const AutoLock& lock : kAutoLocks)
            locks->addItem(QString::fromUtf8(lock.text), lock.hours);
        const int at = locks->findData(AutoLockHours(word));
        // findData gives -1 for hours that have no row; the 4-hour default is selected then.
        locks->setCurrentIndex(at >= 0 ? at : locks->findData(4));
    }
    SetChecked(kShowClearedId, ShowsClearedInfo(word));

    // The city is typed or chosen: "<local>" is no entry of the list.
    if (QComboBox* cities = Combo(*this, kCityId)) {
        cities->setEditable(true);
        cities->setInsertPolicy(QComboBox::NoInsert);
    }
    m_typeList = dynamic_cast<CEasyListCtrl*>(GetDlgItem(kTypeListId));
    if (m_typeList != nullptr) {
        m_typeList->SetColumns({{"Phone Number Types", 0, 190}, {"Connection Types", 0, -1}});
        m_typeList->CreateEditEditor(kTypeNameEditId, true, nullptr, 0, false);
        m_typeList->CreateComboEditor(kTypeKindComboId, true);
        for (const char* text : kConnectionTypes)
            m_typeList->ComboEditor()->addItem(QString::fromUtf8(text));
        m_typeList->installEventFilter(this);
        // The page is no command window of the list: it follows its editors itself.
        connect(m_typeList->EditEditor(), &QLineEdit::textEdited, this, [this](const QString& text) {
            // textEdited comes from typing only, so the setText in EditTypeCell renames nothing. A
            // row of -1 means no cell is being edited.
            if (m_editedRow >= 0) {
                m_types.Rename(static_cast<std::size_t>(m_editedRow), text.toStdString());
                ShowTypeRow(static_cast<std::size_t>(m_editedRow));
            }
        });
        connect(m_typeList->ComboEditor(), &QComboBox::activated, this, [this](int index) {
            if (m_editedRow >= 0) {
                // Index 1 is "ISDN HD", because the entries were added in the order of
                // kConnectionTypes. The activated signal comes only from the operator's choice,
                // not from setCurrentIndex.
                m_types.SetHd(static_cast<std::size_t>(m_editedRow), index == 1);
                ShowTypeRow(static_cast<std::size_t>(m_editedRow));
            }
        });
    }
    Refresh();
}

// A back end set by the caller takes precedence over the holder's, even when it is closed; the
// holder's is not tried then. A closed database counts as none, so callers need to test for null
// only. The pointer stays owned by the caller or the holder.
CDatabase* CSubdlgDatabaseSql::OpenBackEnd() const
{
    CDatabase* const db = m_backEnd != nullptr ? m_backEnd : m_holder.GetFirstDatabase();
    return db != nullptr && db->IsOpen() ? db : nullptr;
}

// Replaces the edited number types with those of the database, so unsaved changes are gone
// afterwards. It runs at the start, after a successful save, after a connection test and when the
// operator answers No to saving. Without an open back end the list becomes empty and is disabled
// with its two buttons.
void CSubdlgDatabaseSql::Refresh()
{
    CDatabase* const db = OpenBackEnd();
    CDatabase::NumberTypeMap types;
    if (db != nullptr) {
        // The back end's map may still hold the default types (a server
        // back end that connected since it was opened for this window): the
        // list shows what the database stores, lest a Save replace it.
        db->ReloadNumberTypes();
        db->CopyNumberTypes(types);
    }
    m_types.Load(types);
    ShowNumberTypes();
    // The list and its Save go with an open back end of an active database.
    const bool editable = db != nullptr && ReadUnitCallerDbConfig(m_config).IsActive();
    for (const int id : {kTypeListId, kAddTypeId, kSaveTypesId})
        EnableItem(id, editable);
    ShowLocation();
}

// Rebuilds the list from m_types, so that a list row and an index in m_types are the same number.
// The editing code relies on this.
void CSubdlgDatabaseSql::ShowNumberTypes()
{
    if (m_typeList == nullptr)
        return;
    // The open editor goes and m_editedRow is reset before the rows do; otherwise a late editor
    // signal could change whichever type has moved to that index.
    m_typeList->HideCellEditors();
    m_editedRow = -1;
    m_typeList->DeleteAllItems();
    for (std::size_t row = 0; row < m_types.Rows().size(); ++row) {
        m_typeList->AddRow("", static_cast<std::intptr_t>(m_types.Rows()[row].id));
        ShowTypeRow(row);
    }
}

// Needs a list and a valid row; the callers have checked both. It writes the cells from m_types,
// so it is called after the model has been changed.
void CSubdlgDatabaseSql::ShowTypeRow(std::size_t row)
{
    const NumberTypeRow& type = m_types.Rows()[row];
    const int at = static_cast<int>(row);
    m_typeList->SetItemTextIfChanged(at, 0, type.info.name);
    m_typeList->SetItemTextIfChanged(at, 1, kConnectionTypes[NumberTypeListEdit::IsHd(type) ? 1 : 0]);
}

// Opens an editor on one cell: the combo box for column 1, the name edit for every other column. A
// row outside the model, as from a click below the last entry, is ignored and leaves an open
// editor alone.
void CSubdlgDatabaseSql::EditTypeCell(int row, int column)
{
    if (m_typeList == nullptr || row < 0 || static_cast<std::size_t>(row) >= m_types.Rows().size())
        return;
    m_typeList->HideCellEditors();
    // From here on the editors' signals change this row in m_types.
    m_editedRow = row;
    const NumberTypeRow& type = m_types.Rows()[static_cast<std::size_t>(row)];
    if (column == 1) {
        if (QComboBox* combo = m_typeList->ShowComboEditor(row, 1, -1)) {
            combo->setCurrentIndex(NumberTypeListEdit::IsHd(type) ? 1 : 0);
            combo->show();
            combo->setFocus();
        }
    } else if (QLineEdit* edit = m_typeList->ShowEditEditor(row, 0, 0, nullptr, row)) {
        edit->setText(QString::fromStdString(type.info.name));
        edit->selectAll();
        edit->show();
        edit->setFocus();
    }
}

std::intptr_t CSubdlgDatabaseSql::OnNotify(int controlId, controls::NotifyHeader& header)
{
    // The header is the front part of a ListNotify only for notifications such as this list's
    // click, so the id and the code are tested before the cast.
    if (controlId == kTypeListId && header.code == controls::NM_CLICK) {
        const auto& click = reinterpret_cast<const controls::ListNotify&>(header);
        EditTypeCell(click.item, click.subItem);
    }
    return 0;
}

bool CSubdlgDatabaseSql::eventFilter(QObject* watched, QEvent* event)
{
    // Delete takes an added type out of the list again.
    if (watched == m_typeList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const int row = m_typeList->GetFirstSelectedItem();
        // Remove decides whether the type may go; when it refuses, the list stays as it is. The
        // key is consumed in either case.
        if (row >= 0 && m_types.Remove(static_cast<std::size_t>(row)))
            ShowNumberTypes();
        return true;
    }
    return CTemplatePropertyPage::eventFilter(watched, event);
}

// Writes the edited types and returns true only when the database took them. With no open back
// end, or after a failed write, the edits stay in m_types for another try. CanLeave passes this
// result on, so a failed save keeps the window open.
bool CSubdlgDatabaseSql::SaveNumberTypes()
{
    CDatabase* const db = OpenBackEnd();
    if (db == nullptr)
        return false;
    NumberTypeMapPayload types;
    types.map = m_types.ToMap();
    if (!db->WriteNumberTypes(types)) {
        const std::string text = "The phone types could not be saved.\n\n" + db->GetLastError();
        // A callback set with SetSay takes the place of the message box.
        if (m_say)
            m_say(text, kCaption);
        else
            QMessageBox::warning(this, QString::fromUtf8(kCaption), QString::fromStdString(text));
        return false;
    }
    // The other stations of the unit reload their number types.
    StationMessage reload;
    reload.subCommand = kStationMessageReloadNumberTypes;
    reload.p1 = 0; // the database index
    m_unit.SendStationMessage(reload);
    // Reads the types back, so the list shows what the database now stores.
    Refresh();
    return true;
}

// Yes lets the window go only if the save succeeds, No reloads the stored types and lets it go,
// and Cancel keeps it with the edits untouched. Closing the question without a choice counts as
// Cancel.
bool CSubdlgDatabaseSql::CanLeave()
{
    if (!m_types.IsModified())
        return true;
    Answer answer = Answer::Cancel;
    if (m_ask) {
        answer = m_ask(kUnsavedQuestion, kCaption);
    } else {
        const auto button =
            QMessageBox::question(this, QString::fromUtf8(kCaption), QString::fromUtf8(kUnsavedQuestion),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        answer = button == QMessageBox::Yes ? Answer::Yes : button == QMessageBox::No ? Answer::No : Answer::Cancel;
    }
    if (answer == Answer::Yes)
        return SaveNumberTypes();
    if (answer == Answer::No) {
        Refresh();
        return true;
    }
    return false;
}

// Fills the location controls from the configuration, and the city and country lists from the back
// end if one is open. Refresh calls it after every change of back end, so location texts typed but
// not yet saved are replaced by the stored ones.
void CSubdlgDatabaseSql::ShowLocation()
{
    const LocationDetails details = ReadLocationDetails(m_config);
    const auto& t = details.texts;
    SetText(kInHouseLabelId, t[LocationDetails::kInHouseLabel]);
    SetText(kAreaCodeId, t[LocationDetails::kAreaCode]);
    SetText(kCountryCodeId, t[LocationDetails::kCountryCode]);
    SetText(kCountryEditId, t[LocationDetails::kCountry]);
    SetChecked(kNoFormattingId, t[LocationDetails::kNoFormatting] == "1");
    CDatabase* const db = OpenBackEnd();
    if (QComboBox* cities = Combo(*this, kCityId)) {
        // Clearing and filling move the current index; with signals blocked this cannot pass for a
        // choice by the operator and overwrite the area code.
        const QSignalBlocker quiet(cities);
        cities->clear();
        std::vector<std::string> rows;
        if (db != nullptr && db->FillCityCombo("*", 0, false, 0, rows))
            for (const std::string& row : rows) {
                const std::string_view text(row);
                // Rows are split at "|": "Berlin|030|x" shows Berlin and keeps 030 as the entry's
                // data. A row without a bar is shown whole, with empty data.
                const std::size_t bar = text.find('|');
                const std::string_view rest = bar == std::string_view::npos ? "" : text.substr(bar + 1);
                cities->addItem(QString::fromStdString(std::string(text.substr(0, bar))),
                                QString::fromStdString(std::string(rest.substr(0, rest.find('|')))));
            }
        const QString city = QString::fromStdString(t[LocationDetails::kCity]);
        cities->setCurrentIndex(cities->findText(city));
        // Set after the index, because an index of -1 for a city outside the list clears the edit
        // text.
        cities->setEditText(city);
    }
    QComboBox* const countries = Combo(*this, kCountryComboId);
    if (countries != nullptr) {
        const QSignalBlocker quiet(countries);
        countries->clear();
        std::vector<std::string> rows;
        if (db != nullptr && db->FillCountryCombo("*", 0, 0, rows))
            for (const std::string& row : rows) {
                const std::size_t bar = row.find('|');
                const std::string rest = bar == std::string::npos ? "" : row.substr(bar + 1);
                // "Germany|49|x" becomes "Germany (49)". OnCountryChosen and ReadLocation take
                // this form apart again, so the three have to change together.
                countries->addItem(
                    QString::fromStdString(row.substr(0, bar) + " (" + rest.substr(0, rest.find('|')) + ")"));
            }
        // The entries end with the code in parentheses, so the stored name is matched as a
        // beginning. If none matches, the stored index is tried, and one past the end selects
        // nothing.
        int at = countries->findText(QString::fromStdString(t[LocationDetails::kCountry]), Qt::MatchStartsWith);
        if (at < 0)
            at = QString::fromStdString(t[LocationDetails::kCountryIndex]).toInt();
        countries->setCurrentIndex(at < countries->count() ? at : -1);
    }
    // The country comes from the back end's list while it is open, else it is typed.
    const bool chosen = db != nullptr && countries != nullptr && countries->count() > 0;
    // Exactly one of the two country controls is shown, and ReadLocation uses that to tell where
    // the country comes from. The code is read-only with the list, as choosing a country sets it.
    ShowItem(kCountryComboId, chosen);
    ShowItem(kCountryEditId, !chosen);
    if (auto* code = qobject_cast<QLineEdit*>(GetDlgItem(kCountryCodeId)))
        code->setReadOnly(chosen);
}

void CSubdlgDatabaseSql::OnCityChosen()
{
    // ShowLocation kept the area code as the entry's data. With no entry selected the area code
    // stays as it is.
    if (QComboBox* cities = Combo(*this, kCityId); cities != nullptr && cities->currentIndex() >= 0)
        SetText(kAreaCodeId, cities->currentData().toString().toStdString());
}

void CSubdlgDatabaseSql::OnCountryChosen()
{
    if (QComboBox* countries = Combo(*this, kCountryComboId); countries != nullptr && countries->currentIndex() >= 0)
        SetText(kCountryCodeId, TextInLastParentheses(countries->currentText().toStdString()));
}

// Builds a complete new set of details from the controls and writes it over the stored one, so
// each field has to be filled here or it is stored empty.
void CSubdlgDatabaseSql::ReadLocation()
{
    LocationDetails details;
    auto& t = details.texts;
    t[LocationDetails::kInHouseLabel] = Text(kInHouseLabelId);
    if (QComboBox* cities = Combo(*this, kCityId))
        t[LocationDetails::kCity] = cities->currentText().toStdString();
    QComboBox* const countries = Combo(*this, kCountryComboId);
    // isVisibleTo asks whether the control would show if the page did, so the right one is read
    // even while the page itself is hidden.
    if (countries != nullptr && countries->isVisibleTo(this)) {
        const std::string entry = countries->currentText().toStdString();
        // The last " (" is the cut, so a name with parentheses of its own survives: "Congo (DR)
        // (243)" gives "Congo (DR)". Without one, substr takes the whole entry.
        const std::size_t open = entry.rfind(" (");
        t[LocationDetails::kCountry] = entry.substr(0, open);
        t[LocationDetails::kCountryIndex] = std::to_string(countries->currentIndex());
    } else {
        t[LocationDetails::kCountry] = Text(kCountryEditId);
        // A typed country has no place in the list, so the stored index is read back and kept.
        t[LocationDetails::kCountryIndex] = ReadLocationDetails(m_config).texts[LocationDetails::kCountryIndex];
    }
    t[LocationDetails::kAreaCode] = Text(kAreaCodeId);
    t[LocationDetails::kCountryCode] = Text(kCountryCodeId);
    t[LocationDetails::kNoFormatting] = IsChecked(kNoFormattingId) ? "1" : "0";
    WriteLocationDetails(m_config, details);
}

std::array<std::string, 5> CSubdlgDatabaseSql::ConnectionTexts() const
{
    std::array<std::string, 5> texts;
    for (int i = 0; i < 4; ++i)
        texts[static_cast<std::size_t>(i)] = Text(kServerId + i);
    if (auto* libraries = qobject_cast<QComboBox*>(GetDlgItem(kNetworkLibraryId)))
        texts[4] = NetworkLibraryText(libraries->currentIndex());
    return texts;
}

// Copies the controls into the configuration, except for the number types, which go to the
// database. Before the page is initialised the controls do not hold the stored values yet, so
// writing them would overwrite the settings.
void CSubdlgDatabaseSql::Save()
{
    if (!IsInitialised())
        return;
    WriteUnitServerTexts(m_config, ConnectionTexts());
    // Without the combo box there are no hours to read, and the stored word is kept.
    if (auto* locks = qobject_cast<QComboBox*>(GetDlgItem(kAutoLockId)))
        m_config.GetCustomOperationConfig().dbOperationParam.GetValue()[0] =
            OperationWord(locks->currentData().toInt(), IsChecked(kShowClearedId));
    ReadLocation();
}

// Saves first, so the test uses what is on the screen. It works on m_dbConfig, a copy whose kind
// is set to SQL Server, so the test does not switch the kind in the configuration itself.
void CSubdlgDatabaseSql::TestConnection()
{
    Save();
    m_dbConfig = ReadUnitCallerDbConfig(m_config);
    m_dbConfig.SetKind(caller_db_kind::kSqlServer);
    m_holder.OpenForSettings(&m_unit, &m_dbConfig, {});
    auto* const server = dynamic_cast<CSqlDatabase*>(m_holder.GetFirstDatabase());
    // Stays the failure text when the holder has no SQL Server back end to test.
    std::string message = "The server back end could not be made.";
    std::string searchNote;
    bool connected = false;
    {
        // Shown while the test waits for the server.
        QMessageBox connecting(QMessageBox::NoIcon, QString::fromUtf8(kCaption),
                               QStringLiteral("\n\nConnecting to SQL Server...  "), QMessageBox::NoButton, this);
        connecting.setModal(false);
        connecting.show();
        // The test below blocks this thread, so pending events are handled now to let the box
        // paint.
        QApplication::processEvents();
        if (server != nullptr)
            connected = server->TestServerConnection(message, &searchNote);
    }
    std::string result = connected ? "Connection successful" : "Connection failed!\n\n" + message;
    if (connected && !searchNote.empty())
        result += "\n\n" + searchNote;
    if (m_say)
        m_say(result, kCaption);
    else
        QMessageBox::information(this, QString::fromUtf8(kCaption), QString::fromStdString(result));
    // Whatever the test said, the back end gets the texts and is started, so that the types and
    // cities can come from it.
    if (server != nullptr) {
        server->SetConnectionTexts(m_dbConfig.serverTexts);
        server->Start();
    }
    Refresh();
}

void CSubdlgDatabaseSql::OnCommand(int id, int notification)
{
    switch (id) {
    case kTestConnectionId:
        TestConnection();
        break;
    case kAddTypeId:
        if (m_types.Add(kNewTypeName)) {
            ShowNumberTypes();
            // Add puts the new type last; its name is opened for typing at once.
            EditTypeCell(static_cast<int>(m_types.Rows().size()) - 1, 0);
        }
        break;
    case kSaveTypesId:
        SaveNumberTypes();
        break;
    case kCityId:
        // Both combo boxes send other notifications too; only a changed selection sets a code.
        if (notification == controls::CBN_SELCHANGE)
            OnCityChosen();
        break;
    case kCountryComboId:
        if (notification == controls::CBN_SELCHANGE)
            OnCountryChosen();
        break;
    default:
        break;
    }
}
