#pragma once
// The simulated unit's factory settings: unit command 16 restores the
// configuration the unit had when this was made (its defaults: unit name,
// audio lines and every other register) and rewrites the configuration base
// file, which a PC reads again when it resynchronises. No preset is the active
// configuration any more (information section 1 index 4 empty). The unit does
// not answer the command; presets, the phone book, the lines (a call stays up)
// and the other information registers stay as they are.
//
//     unitsim::UnitSyncFiles sync(files);
//     unitsim::FactorySettings factory(sync);      // remembers the defaults now
//     unitsim::LineModel lines(unit, {.otherCommands = factory.Handler(sip.Handler())});
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace unitsim {

class UnitSyncFiles;

inline constexpr std::uint8_t kFactorySettingsCommand = 16;

class FactorySettings {
public:
    using Message = std::vector<std::uint8_t>;
    using CommandHandler = std::function<std::vector<Message>(const Message&)>;

    // The sync files must outlive the handlers.
    explicit FactorySettings(UnitSyncFiles& sync);
    ~FactorySettings();
    FactorySettings(const FactorySettings&) = delete;
    FactorySettings& operator=(const FactorySettings&) = delete;

    // For LineModelOptions::otherCommands: acts on command 16 and hands every
    // command on to `next` (when set), whose answers it returns. After the
    // object is gone the handler only hands on.
    CommandHandler Handler(CommandHandler next = {});
    // How often the defaults were restored.
    int Restores() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace unitsim
