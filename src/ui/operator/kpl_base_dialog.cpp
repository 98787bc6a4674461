// The unit window base: the unit object's window, its timers and the
// operations every unit window offers.
#include "ui/operator/kpl_base_dialog.h"

#include "unit/config_lock_session.h"
#include "unit/qx4.h"

CKplBaseDialog::CKplBaseDialog(unsigned templateId, QWidget* parent, const GuiServices& gui, UnitServices unitServices)
    : CBDialog(templateId, parent), m_gui(gui), m_ownsUnit(true)
{
    m_rescaleForDpi = true;
    m_ownedUnit = std::make_unique<CQx4>(std::move(unitServices));
    m_ownedUnit->CreateDataModel();
}

CKplBaseDialog::CKplBaseDialog(unsigned templateId, QWidget* parent, const GuiServices& gui)
    : CBDialog(templateId, parent), m_gui(gui)
{
    m_rescaleForDpi = true;
}

CKplBaseDialog::~CKplBaseDialog()
{
    Detach();
    if (m_ownedUnit)
        m_ownedUnit->CloseInterface();
    m_ownedUnit.reset();
}

bool CKplBaseDialog::SetUnit(CKplBase* unit)
{
    if (unit == nullptr)
        return false;
    Attach(unit);
    return true;
}

void CKplBaseDialog::UpdateStatus() {}

CKplBase* CKplBaseDialog::GetUnit() const
{
    if (!m_ownsUnit && m_unitAlive.expired())
        return nullptr;
    return m_unit;
}

CQx4* CKplBaseDialog::GetQx4() const
{
    return dynamic_cast<CQx4*>(GetUnit());
}

bool CKplBaseDialog::IsKeepAliveRunning() const
{
    return m_lock && m_lock->IsKeepAliveRunning();
}

bool CKplBaseDialog::AcquireConfigLock(std::string& holderName, bool& writable)
{
    holderName.clear();
    writable = true;
    return false;
}

void CKplBaseDialog::ReleaseConfigLock() {}

void CKplBaseDialog::ShowFirmwareDownload(int, const std::string&) {}

void CKplBaseDialog::CheckFirmwareCompatibility() {}

bool CKplBaseDialog::OnInitDialog()
{
    CBDialog::OnInitDialog();
    if (m_ownsUnit) {
        SetUnit(m_ownedUnit.get());
        m_ownedUnit->SetNotifyTarget(Handle(), CKplBase::kReceivedCommand, CKplBase::kChangedCommand);
    }
    return true;
}

void CKplBaseDialog::OnCommand(std::uint32_t id, std::intptr_t param)
{
    switch (id) {
    case CKplBase::kReceivedCommand:
        OnTelegramsQueued();
        return;
    case CKplBase::kChangedCommand:
        OnUnitChanged();
        return;
    case kImportPhoneBookCommand:
        OnImportPhoneBook();
        return;
    case kExportPhoneBookCommand:
        OnExportPhoneBook();
        return;
    case kLocaliseUnitCommand:
        OnLocaliseUnit();
        return;
    default:
        CBDialog::OnCommand(id, param);
    }
}

void CKplBaseDialog::OnTimer(std::uint32_t id)
{
    CKplBase* const unit = GetUnit();
    if (unit != nullptr && unit->OnFileTransferTimer(static_cast<int>(id)))
        return;
    if (m_stateTimer.IsRunning() && id == m_stateTimer.GetId()) {
        m_stateTimer.Kill();
        UpdateStatus();
    } else if (m_lock) {
        m_lock->OnTimer(id);
    }
}

void CKplBaseDialog::OnTelegramsQueued() {}

void CKplBaseDialog::OnUnitChanged()
{
    if (CKplBase* const unit = GetUnit()) {
        for (int flag = 1; flag < CUpdateObject::kFlagCount; ++flag)
            unit->GetUpdateObject().SetFlag(flag, false);
    }
}

void CKplBaseDialog::OnImportPhoneBook() {}

void CKplBaseDialog::OnExportPhoneBook() {}

void CKplBaseDialog::OnLocaliseUnit()
{
    if (CKplBase* const unit = GetUnit())
        unit->SendLocaliseUnit();
}

void CKplBaseDialog::OnStateTimerRequest(std::uint32_t id, std::uint32_t milliseconds)
{
    m_stateTimer.Set(id, milliseconds, this);
}

void CKplBaseDialog::Attach(CKplBase* unit)
{
    if (unit == m_unit && (m_ownsUnit || !m_unitAlive.expired()))
        return;
    Detach();
    m_unit = unit;
    m_unitAlive = unit->GetLifeToken();
    unit->AddObserver(*this);
    if (auto* qx4 = dynamic_cast<CQx4*>(unit))
        m_lock = std::make_unique<ConfigLockSession>(*qx4, *this);
}

void CKplBaseDialog::Detach()
{
    m_lock.reset();
    if (m_unit != nullptr && !m_unitAlive.expired())
        m_unit->RemoveObserver(*this);
    m_unit = nullptr;
    m_unitAlive.reset();
}
