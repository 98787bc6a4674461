/*
 * Keeps the address, port and adapter in members and moves them to and from the controls. Values
 * set before the window exists are shown by OnInitDialog; afterwards a caller must run
 * UpdateData(true) before reading the members. m_adapter holds the adapter as the list words it,
 * and GetAdapter and SetAdapter convert from and to the stored form.
 */
#include "link/ui/tcp_ip_parameter_dlg.h"

#include "app/ui/message_box_types.h"
#include "app/ui/rtf_message_box.h"
#include "controls/lists/easy_combo_box.h"
#include "link/link_dialog_values.h"
#include "platform/trim.h"
#include "util/scan_int.h"

#include <QLineEdit>

namespace {

// The adapter list drives the page's combo box through this.
class AdapterChoiceCombo : public AdapterComboBox {
public:
    // Only refers to the combo box, so it can be made on the stack for each use.
    explicit AdapterChoiceCombo(CEasyComboBox& combo) : m_combo(combo) {}
    void ResetContent() override { m_combo.clear(); }
    int AddItem(const std::string& text, std::uint32_t data) override
    {
        return m_combo.AddItem(text, static_cast<std::intptr_t>(data));
    }
    void SetCurSel(int index) override { m_combo.setCurrentIndex(index); }
    std::uint32_t GetSelectedData() const override { return static_cast<std::uint32_t>(m_combo.GetSelectedData()); }
    void FitDroppedWidth() override { m_combo.FitDroppedWidth(); }

private:
    CEasyComboBox& m_combo;
};

constexpr int kHighestPort = 65535;

} // namespace

CTcpIpParameterDlg::CTcpIpParameterDlg(QWidget* parent)
    : CLinkPage(kTemplateId, parent),
      m_adapterCombo(new CEasyComboBox(this)),
      m_port(new QLineEdit(this)),
      m_address(new QLineEdit(this))
{
    BindControl(kAdapterId, m_adapterCombo);
    BindControl(kPortId, m_port);
    BindControl(kAddressId, m_address);
}

CTcpIpParameterDlg::~CTcpIpParameterDlg() = default;

std::string CTcpIpParameterDlg::GetAdapter() const
{
    return AdapterSettingFromChoice(m_adapter);
}

// Without a window only the member changes; OnInitDialog fills the list from it.
void CTcpIpParameterDlg::SetAdapter(std::string_view adapter)
{
    m_adapter = AdapterChoiceFromSetting(adapter);
    if (HasHandle())
        FillAdapters();
}

void CTcpIpParameterDlg::FillAdapters()
{
    AdapterChoiceCombo combo(*m_adapterCombo);
    m_adapters.FillAdapterCombo(combo, m_adapter, true, kDefaultAdapterText);
}

bool CTcpIpParameterDlg::OnInitDialog()
{
    CBDialog::OnInitDialog();
    // Five characters hold 65535 but also 99999, so saving still checks the range.
    m_port->setMaxLength(5);
    FillAdapters();
    UpdateData(false);
    return true;
}

// Without a window there is nothing to move, and the members stand as valid. Saving checks the
// port before it assigns anything, so a refused "0" or "70000" leaves all members unchanged.
bool CTcpIpParameterDlg::UpdateData(bool save)
{
    if (!HasHandle())
        return true;
    // The adapter list is not refreshed here: SetAdapter and OnInitDialog do that.
    if (!save) {
        m_address->setText(QString::fromStdString(address));
        m_port->setText(QString::number(port));
        return true;
    }
    int value = 0;
    if (ScanInt(m_port->text().toStdString(), value) != ScanIntResult::Converted || value < 1 || value > kHighestPort) {
        RtfMessageBox("Please enter a port number from 1 to 65535.", std::string_view("Port"),
                      MB_OK | MB_ICONEXCLAMATION, this);
        m_port->setFocus();
        m_port->selectAll();
        return false;
    }
    port = value;
    address = std::string(TrimWhiteSpace(m_address->text().toStdString()));
    AdapterChoiceCombo combo(*m_adapterCombo);
    m_adapter = m_adapters.GetSelectedAdapterKey(combo, kDefaultAdapterText);
    return true;
}
