/*
 * Answers from a list of earlier results when an identical image was loaded before, and otherwise
 * loads the image into one model that is built on first need and reused. A hit does not move its
 * entry forward, so Keep drops the image loaded longest ago, not the one used least recently.
 */
#include "unit/preset_image_check.h"

#include "registers/qx4_config_base.h"
#include "unit/config_storage.h"
#include "util/try_make.h"

#include <algorithm>
#include <new>

PresetImageCheck::PresetImageCheck() = default;
PresetImageCheck::~PresetImageCheck() = default;

PresetImageCheck& PresetImageCheck::OfThisThread()
{
    thread_local PresetImageCheck check;
    return check;
}

std::optional<int> PresetImageCheck::Check(std::span<const std::uint8_t> image)
{
    const auto same = std::find_if(m_checked.begin(), m_checked.end(),
                                   [&](const Checked& checked) { return std::ranges::equal(checked.image, image); });
    if (same != m_checked.end())
        return same->result;
    if (!m_model)
        m_model = TryMake<CQx4ConfigBase>(CConfigStorage<CQx4ConfigBase>::kConfigurationId);
    // Not remembered, so the next call tries to build the model again.
    if (!m_model)
        return std::nullopt;
    const int result = CConfigStorage<CQx4ConfigBase>::CheckImage(*m_model, image);
    ++m_loads;
    Keep(image, result);
    return result;
}

void PresetImageCheck::Keep(std::span<const std::uint8_t> image, int result)
{
    if (image.size() > kKeptBytes)
        return;
    // Ends at the latest with an empty list, where the image fits by the check above.
    while (!m_checked.empty() && (m_checked.size() >= kKeptImages || m_keptBytes + image.size() > kKeptBytes)) {
        m_keptBytes -= m_checked.back().image.size();
        m_checked.pop_back();
    }
    try {
        m_checked.push_front(Checked{{image.begin(), image.end()}, result});
        // Counted only after the insertion, so a failed allocation leaves the sum right.
        m_keptBytes += image.size();
    } catch (const std::bad_alloc&) {
        // Not kept: the next such image is loaded again.
    }
}
