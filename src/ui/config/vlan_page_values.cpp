#include "ui/config/vlan_page_values.h"

#include "registers/qx4_config_base.h"
#include "ui/config/page_texts.h"

#include <algorithm>

namespace {

constexpr unsigned kPriorityShift = 13;
constexpr std::uint16_t kPriorityMask = 0xE000;
constexpr std::uint16_t kVlanIdMask = 0x0FFF;

} // namespace

VlanTag GetVlanTag(const CQx4ConfigBase& copy, std::size_t element)
{
    const auto& elements = copy.vlan.GetValue();
    if (element >= elements.size())
        return {};
    // The element's bytes, lowest first as they travel, are the tag in network order.
    const std::uint32_t v = elements[element];
    const auto tpid = static_cast<std::uint16_t>(((v & 0xFFu) << 8) | ((v >> 8) & 0xFFu));
    const auto tci = static_cast<std::uint16_t>((((v >> 16) & 0xFFu) << 8) | ((v >> 24) & 0xFFu));
    return {tpid, tci};
}

void SetVlanTag(CQx4ConfigBase& copy, std::size_t element, VlanTag tag)
{
    auto& elements = copy.vlan.GetValue();
    if (element >= elements.size())
        return;
    elements[element] =
        static_cast<std::uint32_t>(tag.tpid >> 8) | (static_cast<std::uint32_t>(tag.tpid & 0xFFu) << 8) |
        (static_cast<std::uint32_t>(tag.tci >> 8) << 16) | (static_cast<std::uint32_t>(tag.tci & 0xFFu) << 24);
}

VlanTag WithVlanPriority(VlanTag tag, int priority)
{
    tag.tci = static_cast<std::uint16_t>((tag.tci & ~kPriorityMask) |
                                         ((static_cast<unsigned>(priority) << kPriorityShift) & kPriorityMask));
    return tag;
}

VlanTag WithVlanId(VlanTag tag, std::uint32_t id)
{
    id = std::clamp(id, kVlanIdMin, kVlanIdMax);
    tag.tci = static_cast<std::uint16_t>((tag.tci & ~kVlanIdMask) | (id & kVlanIdMask));
    return tag;
}

std::uint32_t VlanIdFromText(std::string_view text)
{
    return std::clamp(ReadDecimalUpTo(text, kVlanIdMax), kVlanIdMin, kVlanIdMax);
}

std::string_view VlanPriorityName(int priority)
{
    if (priority < 0 || priority >= static_cast<int>(kVlanPriorityNames.size()))
        return "?";
    return kVlanPriorityNames[static_cast<std::size_t>(priority)];
}

VlanRowTexts VlanRowTextsOf(VlanTag tag)
{
    VlanRowTexts texts;
    texts.tpid = tag.tpid == kVlanTpidTag ? "802.1QTag" : "none";
    if (tag.tpid == kVlanTpidNone)
        return texts;
    texts.priority = std::string(VlanPriorityName(tag.Priority()));
    texts.vlanId = tag.VlanId() == 0 ? std::string("0 (Priority only)") : std::to_string(tag.VlanId());
    return texts;
}
