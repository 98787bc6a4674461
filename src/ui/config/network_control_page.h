#pragma once
// The common part of the network control interface pages (pp_dhd.h, pp_ember_p.h,
// pp_cmd_light.h): an activation box on the frame of the interface's group box
// that enables the group, the LAN address the unit serves the interface on, port
// fields, and, on two of them, a read-only report of the GPIO functions that use
// the interface. Switching the interface also decides which pages the sheet
// enables.
#include "ui/config/config_property_page.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CAutoRichEditCtrl;
class CEasyComboBox;
class CFocusEditExCtrl;
class CGroupCheck;
class QFormLayout;
class QGroupBox;
class QVBoxLayout;

// What the pages read of a LAN binding register (368, 372, 382).
struct LanServiceState {
    bool on = false;
    unsigned lan = 0;
    unsigned address = 0;
};

class CNetworkControlPage : public CConfigPropertyPage {
public:
    static constexpr int kLanComboId = 1733;

    CGroupCheck* ActivationCheck() const { return m_activation; }
    CEasyComboBox* LanCombo() const { return m_lan; }
    CAutoRichEditCtrl* Report() const { return m_report; }

protected:
    CNetworkControlPage(std::string caption, int groupBoxId, int checkId, const char* checkText);

    // Builds the page's fields into the group (the LAN combo is the first row).
    QFormLayout* GroupForm() const { return m_form; }
    QGroupBox* Group() const { return m_group; }
    CFocusEditExCtrl* AddNumberEdit(QWidget* parent, int id, int maxDigits);
    // A report pane below the group.
    void AddReport(int id);

    void SetUpControls() override;
    void LoadFromCopy() final;
    void StoreToCopy() final;
    bool ReloadsOnActivation() const override { return true; }

    virtual LanServiceState ReadService() const = 0;
    // The LAN selection as item data, nothing while the combo has no selection.
    virtual void WriteService(bool on, std::optional<std::uint32_t> lanSelection) = 0;
    virtual void LoadFields() = 0;
    virtual void StoreFields() = 0;
    // The report's pieces, none on a page without a report.
    virtual std::vector<std::string> ReportPieces() { return {}; }

    template <class Service>
    static LanServiceState ReadLanService(const Service& service)
    {
        return {service.IsOn(), service.GetLanInterface(), service.GetAddressIndex()};
    }
    template <class Service>
    static void WriteLanService(Service& service, bool on, std::optional<std::uint32_t> lanSelection)
    {
        service.SetOn(on);
        if (lanSelection)
            service.SetLanSelection(*lanSelection);
    }

    static void ShowPort(CFocusEditExCtrl& edit, std::uint16_t word);
    static std::uint16_t PortWordOf(const CFocusEditExCtrl& edit);

private:
    void OnActivationClicked();
    void WriteReport();
    int LanCount() const;

    QGroupBox* m_group = nullptr;
    QFormLayout* m_form = nullptr;
    QVBoxLayout* m_page = nullptr;
    CGroupCheck* m_activation = nullptr;
    CEasyComboBox* m_lan = nullptr;
    CAutoRichEditCtrl* m_report = nullptr;
    int m_groupBoxId = 0;
};
