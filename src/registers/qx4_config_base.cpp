#include "registers/qx4_config_base.h"

CQx4ConfigBase::CQx4ConfigBase(std::uint32_t typeId) : CSnmpConfigurationBase(typeId)
{
    // The list of register 54 holds long texts: it starts with its own, larger
    // buffer, zeroed.
    textList54.GetValue().Reserve(kRegister54Capacity);
}
