// The caller database's page of the Local Settings sheet.
#include "ui/operator/pp_database.h"

#include "app/profile_storage.h"
#include "app/settings_saver.h"
#include "app/ui/kept_file_question.h"
#include "callerdb/caller_db_path.h"

#include <QFileDialog>

#include <filesystem>

namespace {

constexpr const char* kSystemDbKey = "SystemDb";
constexpr const char* kTypeKeys[3] = {"NumberType1", "NumberType2", "NumberType3"};
// The same fallbacks serve the constructor's read and StoreValues' comparison, so an unset name
// left at its default compares equal and is not written.
constexpr const char* kTypeDefaults[3] = {"Private", "Mobile", "Office"};
constexpr const char* kActiveKey = "Active";
constexpr int kEditIds[] = {CDatabaseFilesPage::kCallerDbId, CDatabaseFilesPage::kSystemDbId,
                            CDatabaseFilesPage::kNumberType1Id, CDatabaseFilesPage::kNumberType2Id,
                            CDatabaseFilesPage::kNumberType3Id};

// Cuts the file name off: "C:/data/caller.mdb" gives "C:/data", and a bare file name gives an
// empty string.
std::string FolderOf(const std::string& path)
{
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

CDatabaseFilesPage::CDatabaseFilesPage(unsigned templateId, bool withSwitch, CProfileStorage* settings, int instance,
                                       QWidget* parent)
    : CTemplatePropertyPage(templateId, parent),
      m_withSwitch(withSwitch),
      m_settings(settings),
      m_instance(instance),
      m_saver(std::make_shared<SettingsSaver>(settings, KeptFileQuestionBox(this)))
{
    // Without a store the texts stay empty, m_active stays true and no default path is worked out;
    // StoreValues returns early on the same condition.
    if (m_settings == nullptr)
        return;
    m_systemDb = Stored(kSystemDbKey);
    m_callerDb = Stored(kCallerDbKey.data());
    for (int i = 0; i < 3; ++i)
        m_types[i] = m_settings->GetString(kCallerDbSection, kTypeKeys[i], kTypeDefaults[i]);
    // A missing value counts as switched on, and so does any number other than 0.
    m_active = m_settings->GetInt(kCallerDbSection, kActiveKey, 1) != 0;
    // An empty path shows (and is then stored as) the file in the data folder.
    if (m_callerDb.empty())
        m_callerDb = DefaultCallerDb();
    if (m_systemDb.empty())
        m_systemDb = DefaultSystemDb();
}

std::string CDatabaseFilesPage::Stored(const char* key) const
{
    return m_settings->GetString(kCallerDbSection, key, "");
}

// Passes an empty setting on purpose, so the answer is the default file of this instance whatever
// m_callerDb holds.
std::string CDatabaseFilesPage::DefaultCallerDb() const
{
    return ResolveCallerDbSetting("", m_instance, false).string();
}

// Placed beside the default caller database, not beside the file chosen in m_callerDb, so choosing
// another caller database does not move this default.
std::string CDatabaseFilesPage::DefaultSystemDb() const
{
    return (ResolveCallerDbSetting("", m_instance, false).parent_path() / "darevevu.mdw").string();
}

void CDatabaseFilesPage::OnInitDialog()
{
    ShowValues();
}

// Writes the held values over whatever the controls contain. Callers that react to the operator
// must run TakeValues first, or typed text is lost.
void CDatabaseFilesPage::ShowValues()
{
    if (m_withSwitch)
        SetChecked(kActiveId, m_active);
    SetText(kCallerDbId, m_callerDb);
    SetText(kSystemDbId, m_systemDb);
    SetText(kNumberType1Id, m_types[0]);
    SetText(kNumberType2Id, m_types[1]);
    SetText(kNumberType3Id, m_types[2]);
    // The switch turns the group's buttons off (without the switch nothing
    // does); the five texts stay editable, so they can be set before the
    // database is switched on. Settings kept for all users are changed by
    // administrators only.
    const bool group = m_active || !m_withSwitch;
    for (const int id : {kBrowseCallerDbId, kBrowseSystemDbId})
        EnableItem(id, group);
    const bool locked = m_settings != nullptr && m_settings->mode == 1 && !m_settings->IsAdministrator();
    for (const int id : kEditIds)
        EnableItem(id, !locked);
}

void CDatabaseFilesPage::TakeValues()
{
    // Before the dialog is initialised the controls do not yet hold the values, and reading them
    // would replace what the constructor loaded.
    if (!IsInitialised())
        return;
    // Without the check box m_active keeps the value the constructor read.
    if (m_withSwitch)
        m_active = IsChecked(kActiveId);
    m_callerDb = Text(kCallerDbId);
    m_systemDb = Text(kSystemDbId);
    m_types[0] = Text(kNumberType1Id);
    m_types[1] = Text(kNumberType2Id);
    m_types[2] = Text(kNumberType3Id);
}

void CDatabaseFilesPage::Browse(int buttonId)
{
    // Picks up typed but unsaved text first: the chooser then starts in the folder typed last, and
    // the ShowValues at the end does not undo other edits.
    TakeValues();
    // A reference to the member, so the assignment after the choice changes the held value
    // directly; the store is not touched until StoreValues.
    std::string& path = buttonId == kBrowseCallerDbId ? m_callerDb : m_systemDb;
    std::string chosen;
    // A chooser that has been set replaces the file dialog completely and gets just the button id
    // and the folder.
    if (m_choose) {
        chosen = m_choose(buttonId, FolderOf(path));
    } else {
        const bool caller = buttonId == kBrowseCallerDbId;
        const QString filter = caller ? QStringLiteral("Caller Db (caller.mdb);;Access Database (*.mdb *.mde *.mda);;"
                                                       "SQLite Database (*.db *.sqlite);;All Files (*)")
                                      : QStringLiteral("System Db (darevevu.mdw);;All Files (*)");
        // Suggests the usual file name in the present folder, not the present file:
        // "C:/data/old.mdb" starts the dialog at "C:/data/Caller.mdb".
        const QString start = QString::fromStdString(FolderOf(path) + (caller ? "/Caller.mdb" : "/Darevevu.mdw"));
        chosen = QFileDialog::getOpenFileName(this, QString(), start, filter).toStdString();
    }
    // Cancelling gives an empty string, which leaves the old path in place.
    if (!chosen.empty())
        path = chosen;
    ShowValues();
}

void CDatabaseFilesPage::OnCommand(int id, int /*notification*/)
{
    switch (id) {
    case kActiveId:
        // The order matters: ShowValues first would set the check box back to the old m_active and
        // the click would have no effect.
        TakeValues();
        ShowValues();
        return;
    case kBrowseCallerDbId:
    case kBrowseSystemDbId:
        Browse(id);
        return;
    default:
        return;
    }
}

void CDatabaseFilesPage::StoreValues()
{
    // A page that was never initialised writes nothing, not even the default paths filled in by
    // the constructor.
    if (m_settings == nullptr || !IsInitialised())
        return;
    TakeValues();
    bool stored = false;
    // Compares with the store as it is now, not as it was when the page was made. The paths use an
    // empty fallback, so with no stored path the default file shown differs from "" and is written
    // the first time the page is applied.
    const auto store = [&](const char* key, const std::string& value, const char* fallback) {
        if (m_settings->GetString(kCallerDbSection, key, fallback) != value) {
            m_settings->SetString(kCallerDbSection, key, value);
            stored = true;
        }
    };
    store(kSystemDbKey, m_systemDb, "");
    store(kCallerDbKey.data(), m_callerDb, "");
    for (int i = 0; i < 3; ++i)
        store(kTypeKeys[i], m_types[i], kTypeDefaults[i]);
    // Compared as yes or no, so a stored 5 with the box ticked is left alone and not rewritten as
    // 1.
    if (m_active != (m_settings->GetInt(kCallerDbSection, kActiveKey, 1) != 0)) {
        m_settings->SetInt(kCallerDbSection, kActiveKey, m_active ? 1 : 0);
        stored = true;
    }
    // One save covers all the writes above; when nothing differed the saver is not called.
    if (stored)
        m_saver->Save();
}

CppDatabase::CppDatabase(CProfileStorage* settings, int instance, QWidget* parent)
    : CDatabaseFilesPage(kTemplateId, true, settings, instance, parent)
{
}

void CppDatabase::OnInitDialog()
{
    CDatabaseFilesPage::OnInitDialog();
    // The database kind has no setting to show: the box stays empty and greyed
    // (the group check would enable it with the group).
    EnableItem(kTypeComboId, false);
}

void CppDatabase::OnCommand(int id, int notification)
{
    CDatabaseFilesPage::OnCommand(id, notification);
    // Repeated after the base class has handled the switch, so the box is still grey whichever way
    // the switch goes.
    if (id == kActiveId)
        EnableItem(kTypeComboId, false);
}

bool CppDatabase::OnApply()
{
    StoreValues();
    return true;
}

CSubdlgDatabaseMdb::CSubdlgDatabaseMdb(CProfileStorage* settings, int instance)
    : CDatabaseFilesPage(kTemplateId, false, settings, instance, nullptr)
{
}

void CSubdlgDatabaseMdb::Create(QWidget* parent, QPoint position)
{
    // QWidget::setParent hides the widget, so show() has to come after it; moving after it makes
    // the position relative to the new parent.
    setParent(parent);
    move(position);
    show();
    OnSetActive();
}

void CSubdlgDatabaseMdb::Save()
{
    StoreValues();
}
