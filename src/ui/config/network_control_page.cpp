/*
 * Provides the shared frame of the network control pages: the activation box, the LAN address
 * combo, port fields and an optional report. The base class fixes the order of loading and
 * storing, and derived pages supply the register access through ReadService, WriteService,
 * LoadFields and StoreFields. Values travel between the controls and the sheet's copy, and a click
 * on the activation box sends them both ways before the sheet updates its page states.
 */
#include "ui/config/network_control_page.h"

#include "controls/buttons/group_check.h"
#include "controls/drawing/rtf_text.h"
#include "controls/lists/auto_rich_edit_ctrl.h"
#include "controls/lists/easy_combo_box.h"
#include "controls/lists/focus_edit_ex_ctrl.h"
#include "platform/gui/dialog_controls.h"
#include "registers/qx4_config_base.h"
#include "ui/config/lan_address_combo_box.h"
#include "ui/config/network_control_values.h"
#include "ui/config/ps_qx4.h"
#include "unit/hardware_information.h"
#include "unit/kpl_base.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// Room at the top of the group for the activation box on its frame.
constexpr int kCheckIndent = 10;
// Passed on as the LAN count while no sheet or unit is there to ask.
constexpr int kUnknownLanCount = -1;

} // namespace

CNetworkControlPage::CNetworkControlPage(std::string caption, int groupBoxId, int checkId, const char* checkText)
    : CConfigPropertyPage(std::move(caption)), m_groupBoxId(groupBoxId)
{
    resize(kConfigPageWidth, kConfigPageHeight);
    m_page = new QVBoxLayout(this);
    m_group = WithControlId(new QGroupBox(this), groupBoxId);
    m_form = new QFormLayout(m_group);
    m_activation = WithControlId(new CGroupCheck(QString::fromLatin1(checkText), m_group), checkId);
    m_activation->adjustSize();
    // The box is a child of the group but not part of its layout, so it is placed by hand on the
    // frame. The top margin below keeps the first row clear of it.
    m_activation->move(kCheckIndent, 0);
    // The frame line must not run through the box's text.
    m_activation->setAutoFillBackground(true);
    m_form->setContentsMargins(kCheckIndent, m_activation->sizeHint().height() + 4, kCheckIndent, kCheckIndent);
    m_lan = WithControlId(new CEasyComboBox(m_group), kLanComboId);
    m_form->addRow(QStringLiteral("LAN Interface:"), m_lan);
    m_page->addWidget(m_group);
    connect(m_activation, &QCheckBox::clicked, this, [this] { OnActivationClicked(); });
}

CFocusEditExCtrl* CNetworkControlPage::AddNumberEdit(QWidget* parent, int id, int maxDigits)
{
    auto* edit = WithControlId(new CFocusEditExCtrl(parent), id);
    edit->SetValidChars(kDecimalDigits);
    edit->setMaxLength(maxDigits);
    return edit;
}

void CNetworkControlPage::AddReport(int id)
{
    m_report = WithControlId(new CAutoRichEditCtrl(this), id);
    m_report->setReadOnly(true);
    m_page->addWidget(m_report, 1);
}

// Collects the direct children of the group that have an id as object name, so a derived page has
// to add its fields before this runs. The activation box is left out, or it would disable itself.
// Row labels without a name are skipped too.
void CNetworkControlPage::SetUpControls()
{
    // The box switches every control of its group: those laid out in the group box.
    std::vector<int> ids;
    for (QObject* child : m_group->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr || widget == m_activation || widget->objectName().isEmpty())
            continue;
        const int id = widget->objectName().toInt();
        platform::gui::SetControlId(*widget, id);
        ids.push_back(id);
    }
    m_activation->SetIdList(ids);
    m_activation->Attach(m_group, false, false, false);
    // Without a report to take the spare height, a stretch keeps the group at the top.
    if (m_report == nullptr)
        m_page->addStretch(1);
}

int CNetworkControlPage::LanCount() const
{
    CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    if (unit == nullptr)
        return kUnknownLanCount;
    return unit->GetHardwareInformation().GetCapability(kCapabilityLanInterfaces);
}

void CNetworkControlPage::LoadFromCopy()
{
    const LanServiceState service = ReadService();
    m_activation->SetCheck(service.on ? 1 : 0);
    CLanAddressComboBox combo(*m_lan);
    FillLanAddressCombo(combo, &Copy().lanAddresses, service.lan, service.address, LanCount(), kAddressesPerLan);
    LoadFields();
    WriteReport();
}

void CNetworkControlPage::StoreToCopy()
{
    // Stays empty while the combo has no selection; WriteLanService then leaves the stored address
    // as it is.
    std::optional<std::uint32_t> selection;
    if (m_lan->currentIndex() >= 0) {
        const LanAddressSelection split = SplitLanAddressItemData(static_cast<std::uint32_t>(m_lan->GetSelectedData()));
        selection = MakeLanAddressItemData(split.lan, split.address);
    }
    WriteService(m_activation->GetCheck() == 1, selection);
    StoreFields();
}

// Stores first, because loading straight away would overwrite edits not yet in the copy. The
// reload then rebuilds the combo and report from the new state, and the sheet is told last.
void CNetworkControlPage::OnActivationClicked()
{
    StoreToCopy();
    LoadFromCopy();
    if (auto* sheet = dynamic_cast<CpsQx4*>(GetSheet()))
        sheet->UpdatePageStates();
}

void CNetworkControlPage::WriteReport()
{
    if (m_report == nullptr)
        return;
    m_report->clear();
    for (const std::string& piece : ReportPieces()) {
        // Each piece goes in at the cursor, so it is moved to the end to keep the order.
        m_report->moveCursor(QTextCursor::End);
        // The pieces are RTF already (their texts escaped): the frame goes around them as they are.
        m_report->InsertRTF(WrapRtf(kReportFrame, piece), kReportFrame);
    }
    // Back to the start, so the report shows its beginning and not its last piece.
    m_report->moveCursor(QTextCursor::Start);
}

// The register word is not shown as it is: PortOfWord converts it here, and PortWordOf turns the
// typed text back into a word.
void CNetworkControlPage::ShowPort(CFocusEditExCtrl& edit, std::uint16_t word)
{
    edit.setText(QString::number(PortOfWord(word)));
}

std::uint16_t CNetworkControlPage::PortWordOf(const CFocusEditExCtrl& edit)
{
    return PortWord(ParsePortText(edit.text().toStdString()));
}
