#include "ui/operator/subdlg_database_sql.h"

#include "callerdb/caller_db_unit_settings.h"
#include "callerdb/sql_caller_database.h"
#include "registers/qx4_config_base.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>

namespace {

constexpr const char* kCaption = "Database";
constexpr const char* kLibraries[] = {"Default", "Named Pipes", "TCP/IP"};
struct AutoLock {
    const char* text;
    int hours;
};
constexpr AutoLock kAutoLocks[] = {
    {"Never", 0},   {"1 Hour", 1},    {"2 Hours", 2}, {"3 Hours", 3}, {"4 Hours (Default)", 4},
    {"6 Hours", 6}, {"12 Hours", 12}, {"1 Day", 24},  {"1 Week", 168}};
constexpr int kTextLimit = 50;

} // namespace

CSubdlgDatabaseSql::CSubdlgDatabaseSql(CQx4& unit, CQx4ConfigBase& config)
    : CTemplatePropertyPage(kTemplateId), m_unit(unit), m_config(config)
{
}

CSubdlgDatabaseSql::~CSubdlgDatabaseSql()
{
    m_holder.StopDatabase();
}

void CSubdlgDatabaseSql::Create(QWidget* parent, QPoint position)
{
    setParent(parent);
    move(position);
    show();
    OnSetActive();
}

void CSubdlgDatabaseSql::OnInitDialog()
{
    const CallerDbConfig stored = ReadUnitCallerDbConfig(m_config);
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
    const std::uint16_t word = m_config.GetCustomOperationConfig().dbOperationParam.GetValue()[0];
    if (auto* locks = qobject_cast<QComboBox*>(GetDlgItem(kAutoLockId))) {
        for (const AutoLock& lock : kAutoLocks)
            locks->addItem(QString::fromUtf8(lock.text), lock.hours);
        const int at = locks->findData(AutoLockHours(word));
        locks->setCurrentIndex(at >= 0 ? at : locks->findData(4));
    }
    SetChecked(kShowClearedId, ShowsClearedInfo(word));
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

void CSubdlgDatabaseSql::Save()
{
    if (!IsInitialised())
        return;
    WriteUnitServerTexts(m_config, ConnectionTexts());
    if (auto* locks = qobject_cast<QComboBox*>(GetDlgItem(kAutoLockId)))
        m_config.GetCustomOperationConfig().dbOperationParam.GetValue()[0] =
            OperationWord(locks->currentData().toInt(), IsChecked(kShowClearedId));
}

void CSubdlgDatabaseSql::TestConnection()
{
    Save();
    m_dbConfig = ReadUnitCallerDbConfig(m_config);
    m_dbConfig.SetKind(caller_db_kind::kSqlServer);
    m_holder.OpenForSettings(&m_unit, &m_dbConfig, {});
    auto* const server = dynamic_cast<CSqlDatabase*>(m_holder.GetFirstDatabase());
    std::string message = "The server back end could not be made.";
    bool connected = false;
    {
        // Shown while the test waits for the server.
        QMessageBox connecting(QMessageBox::NoIcon, QString::fromUtf8(kCaption),
                               QStringLiteral("\n\nConnecting to SQL Server...  "), QMessageBox::NoButton, this);
        connecting.setModal(false);
        connecting.show();
        QApplication::processEvents();
        if (server != nullptr)
            connected = server->TestServerConnection(message);
    }
    const std::string result = connected ? "Connection successful" : "Connection failed!\n\n" + message;
    if (m_say)
        m_say(result, kCaption);
    else
        QMessageBox::information(this, QString::fromUtf8(kCaption), QString::fromStdString(result));
    if (server != nullptr) {
        server->SetConnectionTexts(m_dbConfig.serverTexts);
        server->Start();
    }
}

void CSubdlgDatabaseSql::OnCommand(int id, int /*notification*/)
{
    if (id == kTestConnectionId)
        TestConnection();
}
