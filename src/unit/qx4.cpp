#include "unit/qx4.h"

#include "registers/qx4_config_base.h"
#include "unit/ttl_processing_container.h"
#include "unit/unit_observers.h"
#include "unit/unit_services.h"
#include "util/try_make.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

std::unique_ptr<CTtlProcessingContainer> ProductContainer(const UnitServices& services, ProcessingContainerKind kind)
{
    try {
        return CreateProductProcessingContainer(services.makeProcessingContainer, kind);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

// Nothing is shown as a level that the unit has not reported: a full-scale bar
// on an idle line would read as clipping.
CQx4::CQx4()
{
    m_levelsA.fill(kNoMeterLevel);
    m_levelsB.fill(kNoMeterLevel);
}

CQx4::CQx4(UnitServices services) : CKplBase(std::move(services))
{
    m_levelsA.fill(kNoMeterLevel);
    m_levelsB.fill(kNoMeterLevel);
}

CQx4::~CQx4() = default;

bool CQx4::CreateDataModel()
{
    // A failed allocation leaves the part null; the base fills it with its own kind.
    m_infoBase = TryMake<CQx4InfoBase>();
    m_configBase = TryMake<CQx4ConfigBase>(kConfigurationId);
    m_ttl = ProductContainer(GetServices(), ProcessingContainerKind::Ttl);
    m_dhd = ProductContainer(GetServices(), ProcessingContainerKind::Dhd);
    m_ember = ProductContainer(GetServices(), ProcessingContainerKind::EmberPlus);
    return CKplBase::CreateDataModel();
}

bool CQx4::IsConfigFile(std::string_view drive, std::string_view extension) const
{
    return CKplBase::IsConfigFile(drive, extension) || (EqualsNoCase(drive, "A") && EqualsNoCase(extension, "CDM"));
}

void CQx4::ResetOnDisconnect()
{
    // The product keeps its stored configurations and forgets the hold signal.
    m_holdSignal.Reset();
}

CAudioStreamingDlg* CQx4::GetAudioStreamingClient()
{
    return GetObservers().FindAudioStreamingClient();
}

CQx4InfoBase* CQx4::GetQx4InfoBase() const
{
    return dynamic_cast<CQx4InfoBase*>(GetInfoBase());
}

CQx4ConfigBase* CQx4::GetQx4ConfigBase() const
{
    return dynamic_cast<CQx4ConfigBase*>(GetConfigBase());
}
