/*
 * Keeps a configuration set and its two sub-configurations on one type id, during assignment as
 * well as when the id is set directly.
 */
#include "registers/basic_configuration_base.h"

CBasicConfigurationBase::CBasicConfigurationBase(std::uint32_t typeId) : CConfigBaseType(typeId) {}

CBasicConfigurationBase& CBasicConfigurationBase::operator=(const CBasicConfigurationBase& other)
{
    // The cast selects the overload below; without it this operator would call itself endlessly.
    return operator=(static_cast<const CConfigBaseType&>(other));
}

CBasicConfigurationBase& CBasicConfigurationBase::operator=(const CConfigBaseType& other)
{
    if (&other == this)
        return *this;
    CConfigBaseType::operator=(other);
    // Follows the value copy so that the sub-configurations also end up with the source's id.
    SetTypeId(other.GetTypeId());
    return *this;
}

void CBasicConfigurationBase::SetTypeId(std::uint32_t typeId)
{
    CConfigBaseType::SetTypeId(typeId);
    customSystem.GetSubConfiguration().SetTypeId(typeId);
    customOperation.GetSubConfiguration().SetTypeId(typeId);
}

int CBasicConfigurationBase::LoadImage(RegisterBytes image, std::uint32_t& consumed, CUpdateObject* changes)
{
    return ReadImageWithVersionFixUp(image, consumed, changes);
}
