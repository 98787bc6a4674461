#include "service/ui/system_panel_dlg.h"

#include "controls/lists/history_combo.h"
#include "link/comm_interface.h"
#include "link/telegram.h"
#include "platform/cp1252.h"
#include "platform/format.h"
#include "service/system_panel_command.h"
#include "unit/kpl_base.h"
#include "unit/qx4.h"
#include "unit/unit_command_telegrams.h"
#include "unit/unit_log.h"

#include <QEvent>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <cstdint>

namespace {

// The list's items: the unit's own text and the program's notes about it.
constexpr std::uint8_t kUnitTextValue = 1;
constexpr std::uint8_t kProgramNotesValue = 2;
// A station message of this kind asks the PCs on the unit to start a program.
constexpr int kStartProgramMessage = 127;
constexpr int kEveryStationTarget = 0;

QFont FontOf(const char* face, int pixelHeight, QFont::StyleHint hint)
{
    QFont font(QString::fromLatin1(face));
    font.setStyleHint(hint);
    font.setPixelSize(pixelHeight);
    font.setWeight(QFont::Normal);
    return font;
}

QString WithoutCarriageReturns(const std::string& text)
{
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.remove(QLatin1Char('\r'));
    return shown;
}

} // namespace

CSystemPanelDlg::CSystemPanelDlg(Context context, QWidget* parent)
    : CBDialog(kTemplateId, parent),
      m_context(std::move(context)),
      m_command(new CHistoryCombo(this)),
      m_sources(new QListWidget(this)),
      m_output(new QPlainTextEdit(this))
{
    BindControl(kCommandId, m_command);
    BindControl(kSourcesId, m_sources);
    BindControl(kOutputId, m_output);
    Create(kTemplateId, parent);
    hide();
}

CSystemPanelDlg::~CSystemPanelDlg()
{
    Detach();
}

bool CSystemPanelDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    const QFont console = FontOf("Courier New", 12, QFont::Monospace);
    m_output->setFont(console);
    m_output->setReadOnly(true);
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_command->setFont(console);
    m_command->setEditable(true);
    m_command->setInsertPolicy(QComboBox::NoInsert);

    m_sources->setFont(FontOf("Small Fonts", 9, QFont::SansSerif));
    m_sources->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const auto& [text, value] : {std::pair{"KPL", kUnitTextValue}, std::pair{"PC", kProgramNotesValue}}) {
        auto* item = new QListWidgetItem(QString::fromLatin1(text), m_sources);
        item->setData(Qt::UserRole, value);
    }
    QObject::connect(m_sources, &QListWidget::itemSelectionChanged, this, [this] { OnSourcesChanged(); });

    if (m_context.instanceNumber >= 2)
        setWindowTitle(
            QString::fromStdString(platform::Format("System Panel - %d. Instance", m_context.instanceNumber)));
    return true;
}

CKplBase* CSystemPanelDlg::GetUnit() const
{
    return m_unitAlive.expired() ? nullptr : m_unit;
}

void CSystemPanelDlg::Detach()
{
    if (CKplBase* unit = GetUnit())
        unit->GetLog().SetSink({});
    m_unit = nullptr;
    m_unitAlive.reset();
}

void CSystemPanelDlg::Attach(CKplBase* unit)
{
    if (unit == GetUnit())
        return;
    Detach();
    if (unit == nullptr)
        return;
    m_unit = unit;
    m_unitAlive = unit->GetLifeToken();
    unit->GetLog().SetSink([this](const std::string& text, int category) { Write(text, category); });
    ShowMask();
}

void CSystemPanelDlg::ShowPanel()
{
    show();
    raise();
    activateWindow();
    m_command->setFocus();
}

void CSystemPanelDlg::Write(const std::string& text, int)
{
    m_log.Append(text);
    ShowLogText();
}

void CSystemPanelDlg::ShowLogText()
{
    m_output->setPlainText(WithoutCarriageReturns(m_log.Text()));
    // The end stays in view: the first line shown is the line count less the visible lines.
    m_output->verticalScrollBar()->setValue(m_log.FirstVisibleLine());
}

void CSystemPanelDlg::ShowMask()
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    const std::uint8_t mask = unit->GetLog().GetMask();
    m_showingMask = true;
    for (int row = 0; row < m_sources->count(); ++row) {
        QListWidgetItem* item = m_sources->item(row);
        item->setSelected((item->data(Qt::UserRole).toUInt() & mask) != 0);
    }
    m_showingMask = false;
}

void CSystemPanelDlg::OnSourcesChanged()
{
    CKplBase* const unit = GetUnit();
    if (m_showingMask || unit == nullptr)
        return;
    std::uint8_t mask = 0;
    for (const QListWidgetItem* item : m_sources->selectedItems())
        mask |= static_cast<std::uint8_t>(item->data(Qt::UserRole).toUInt());
    unit->GetLog().SetMask(mask);
}

void CSystemPanelDlg::OnOK()
{
    RunCommand(m_command->currentText().toStdString());
}

void CSystemPanelDlg::RunCommand(const std::string& text)
{
    CKplBase* const unit = GetUnit();
    if (unit == nullptr)
        return;
    const std::weak_ptr<const bool> alive = m_unitAlive;
    RunWord(*unit, text);
    if (alive.expired())
        return;
    m_command->AddToHistory(text);
    m_command->setEditText(QString::fromStdString(text));
    if (QLineEdit* edit = m_command->lineEdit())
        edit->selectAll();
    m_command->setFocus();
}

void CSystemPanelDlg::RunWord(CKplBase& unit, const std::string& text)
{
    CUnitLog& log = unit.GetLog();
    const SystemPanelCommand command = ParseSystemPanelCommand(text);
    if (IsStreamingWord(command.word)) {
        // This program opens no streaming client window.
        log.Write("\nStreamingClient not loaded\n", CUnitLog::kAlwaysShown);
        return;
    }
    switch (command.word) {
    case SystemPanelWord::ShowInterfaceStatistic:
        if (const CCommInterface* link = unit.GetLink()) {
            std::string statistics;
            link->GetStatistics(statistics);
            log.Write(statistics, CUnitLog::kAlwaysShown);
        }
        return;
    case SystemPanelWord::ShowProfilePath:
        log.Write(platform::Format("\n%s\n", m_context.profilePath), CUnitLog::kAlwaysShown);
        return;
    case SystemPanelWord::ShellExecute:
        if (auto* qx4 = dynamic_cast<CQx4*>(&unit)) {
            qx4->SendStationMessage(kEveryStationTarget, kStartProgramMessage, 0, 0, 0, 0, command.program,
                                    command.arguments);
        }
        log.Write(platform::Format("\nshellexecute \"%s\" %s\n", command.program, command.arguments),
                  CUnitLog::kAlwaysShown);
        return;
    case SystemPanelWord::ShowSipLogDialog:
        unit.ShowRecordLogfileDlg();
        return;
    case SystemPanelWord::ShowIpStatistic:
        SetIpStatisticLogging(true);
        log.Write("\nIP Statistic activated.\n", CUnitLog::kAlwaysShown);
        return;
    case SystemPanelWord::HideIpStatistic:
        SetIpStatisticLogging(false);
        log.Write("\nIP Statistic deactivated.\n", CUnitLog::kAlwaysShown);
        return;
    default:
        // A cut command could do something else at the unit: a longer one is not sent.
        if (platform::Utf8ToCp1252(text).size() > kMaxTextCommandBytes) {
            log.Write(platform::Format("\nThe command is longer than %d characters and was not sent.\n",
                                       static_cast<int>(kMaxTextCommandBytes)),
                      CUnitLog::kAlwaysShown);
            return;
        }
        unit.SendStringCommand(text);
        return;
    }
}

void CSystemPanelDlg::OnCancel()
{
    if (CKplBase* unit = GetUnit()) {
        unit->GetUpdateObject().SetFlag(kPanelClosedFlag, true);
        unit->NotifyWindow();
    }
    hide();
}

void CSystemPanelDlg::changeEvent(QEvent* event)
{
    CBDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_command->setFocus();
}
