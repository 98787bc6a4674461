#pragma once
// CSubdlgDatabaseSql: a unit's server back-end settings as a child window: the
// connection texts the unit keeps (register 241, sub-registers 4..8), a test
// that opens the connection through the window's own back-end holder, and the
// operation parameters (sub-register 41: auto-lock hours, show cleared info),
// the database's number types (edited in place, saved through the back end)
// and the location details. The values go into the configuration the owning
// sheet holds.
#include "app/ui/template_property_page.h"
#include "callerdb/caller_db_config.h"
#include "callerdb/database_holder.h"
#include "callerdb/number_type_list_edit.h"
#include "controls/lists/list_notify.h"

#include <QPoint>

#include <functional>
#include <string>

class CDatabase;
class CEasyListCtrl;
class CQx4;
class CQx4ConfigBase;

class CSubdlgDatabaseSql : public CTemplatePropertyPage, public controls::NotifyTarget {
public:
    static constexpr unsigned kTemplateId = 979;
    static constexpr int kServerId = 1530; // 1530..1533: server, database, user, password
    static constexpr int kNetworkLibraryId = 1685;
    static constexpr int kTestConnectionId = 1004;
    static constexpr int kAutoLockId = 1642;
    static constexpr int kShowClearedId = 1738;
    static constexpr int kTypeListId = 1666;
    static constexpr int kTypeNameEditId = 1584;
    static constexpr int kTypeKindComboId = 1641;
    static constexpr int kAddTypeId = 1005;
    static constexpr int kSaveTypesId = 1003;
    static constexpr int kInHouseLabelId = 1535;
    static constexpr int kCityId = 1687;
    static constexpr int kCountryComboId = 1686;
    static constexpr int kCountryEditId = 1536;
    static constexpr int kAreaCodeId = 1717;
    static constexpr int kCountryCodeId = 1716;
    static constexpr int kNoFormattingId = 1676;
    // The answers of the save question.
    enum class Answer { Yes, No, Cancel };
    using Ask = std::function<Answer(const std::string& text, const std::string& caption)>;

    // A message box: its text and title.
    using Say = std::function<void(const std::string& text, const std::string& caption)>;

    // The unit whose back end is driven, and the configuration edited (the
    // owning sheet's copy of the unit's).
    CSubdlgDatabaseSql(CQx4& unit, CQx4ConfigBase& config);
    ~CSubdlgDatabaseSql() override;

    void SetSay(Say say) { m_say = std::move(say); }
    void SetAsk(Ask ask) { m_ask = std::move(ask); }
    // The back end the window drives in place of its holder's (one the caller
    // already holds open).
    void UseBackEnd(CDatabase* backEnd) { m_backEnd = backEnd; }
    // Made a child of the parent at the position, shown and filled.
    void Create(QWidget* parent, QPoint position);
    // Writes the controls into the configuration.
    void Save();
    CDatabaseHolder& Holder() { return m_holder; }
    // Reads the number types and the choices again from the back end.
    void Refresh();
    // Before the window goes: unsaved number types are saved or dropped as
    // the operator answers; false when the window should stay.
    bool CanLeave();
    bool SaveNumberTypes();
    const NumberTypeListEdit& NumberTypes() const { return m_types; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int notification) override;
    std::intptr_t OnNotify(int controlId, controls::NotifyHeader& header) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TestConnection();
    std::array<std::string, 5> ConnectionTexts() const;
    CDatabase* OpenBackEnd() const;
    void ShowNumberTypes();
    void ShowTypeRow(std::size_t row);
    void EditTypeCell(int row, int column);
    void ShowLocation();
    void ReadLocation();
    void OnCityChosen();
    void OnCountryChosen();

    CQx4& m_unit;
    CQx4ConfigBase& m_config;
    CallerDbConfig m_dbConfig;
    CDatabaseHolder m_holder;
    Say m_say;
    Ask m_ask;
    CDatabase* m_backEnd = nullptr;
    CEasyListCtrl* m_typeList = nullptr;
    NumberTypeListEdit m_types;
    int m_editedRow = -1;
};
