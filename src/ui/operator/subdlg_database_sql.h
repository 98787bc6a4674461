#pragma once
// CSubdlgDatabaseSql: a unit's server back-end settings as a child window: the
// connection texts the unit keeps (register 241, sub-registers 4..8), a test
// that opens the connection through the window's own back-end holder, and the
// operation parameters (sub-register 41: auto-lock hours, show cleared info).
// The values go into the configuration the owning sheet holds.
#include "app/ui/template_property_page.h"
#include "callerdb/caller_db_config.h"
#include "callerdb/database_holder.h"

#include <QPoint>

#include <functional>
#include <string>

class CQx4;
class CQx4ConfigBase;

class CSubdlgDatabaseSql : public CTemplatePropertyPage {
public:
    static constexpr unsigned kTemplateId = 979;
    static constexpr int kServerId = 1530; // 1530..1533: server, database, user, password
    static constexpr int kNetworkLibraryId = 1685;
    static constexpr int kTestConnectionId = 1004;
    static constexpr int kAutoLockId = 1642;
    static constexpr int kShowClearedId = 1738;

    // A message box: its text and title.
    using Say = std::function<void(const std::string& text, const std::string& caption)>;

    // The unit whose back end is driven, and the configuration edited (the
    // owning sheet's copy of the unit's).
    CSubdlgDatabaseSql(CQx4& unit, CQx4ConfigBase& config);
    ~CSubdlgDatabaseSql() override;

    void SetSay(Say say) { m_say = std::move(say); }
    // Made a child of the parent at the position, shown and filled.
    void Create(QWidget* parent, QPoint position);
    // Writes the controls into the configuration.
    void Save();
    CDatabaseHolder& Holder() { return m_holder; }

protected:
    void OnInitDialog() override;
    void OnCommand(int id, int notification) override;

private:
    void TestConnection();
    std::array<std::string, 5> ConnectionTexts() const;

    CQx4& m_unit;
    CQx4ConfigBase& m_config;
    CallerDbConfig m_dbConfig;
    CDatabaseHolder m_holder;
    Say m_say;
};
