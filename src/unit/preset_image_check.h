#pragma once
// PresetImageCheck: whether a preset's image loads into a configuration without
// error, the check every preset a unit lists gets whenever the unit is read.
// Units of one installation carry the same presets, and a unit read afresh
// lists its unchanged presets again: the answers for the last few images are
// kept, and an image met again is compared with them instead of loaded again.
// One check per thread (the model is no thing to share).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class CQx4ConfigBase;

class PresetImageCheck {
public:
    // Images kept with their answers, and the bytes they may take together.
    static constexpr std::size_t kKeptImages = 64;
    static constexpr std::size_t kKeptBytes = std::size_t{1} << 20;

    PresetImageCheck();
    ~PresetImageCheck();
    PresetImageCheck(const PresetImageCheck&) = delete;
    PresetImageCheck& operator=(const PresetImageCheck&) = delete;

    // CConfigStorage::CheckImage's result for the image; nothing when the model
    // to check it on cannot be built.
    std::optional<int> Check(std::span<const std::uint8_t> image);
    // How many checks loaded their image (the others were answered from the kept ones).
    std::size_t GetLoadCount() const { return m_loads; }

    static PresetImageCheck& OfThisThread();

private:
    struct Checked {
        std::vector<std::uint8_t> image;
        int result = 0;
    };
    void Keep(std::span<const std::uint8_t> image, int result);

    std::unique_ptr<CQx4ConfigBase> m_model;
    std::deque<Checked> m_checked; // the newest first
    std::size_t m_keptBytes = 0;
    std::size_t m_loads = 0;
};
