/*
 * Keeps a copy of the configuration taken at construction and writes it back when the factory
 * settings command arrives. The handler sits in a chain: it acts on its own command, then passes
 * every command to the next handler and returns that one's answers.
 */
#include "unitsim/factory_settings.h"

#include "registers/qx4_config_base.h"
#include "registers/qx4_info_base.h"
#include "unitsim/unit_sync_files.h"

#include <mutex>

namespace unitsim {

struct FactorySettings::State {
    UnitSyncFiles& sync;
    CQx4ConfigBase defaults;
    mutable std::mutex lock;
    int restores = 0;

    explicit State(UnitSyncFiles& files) : sync(files) {}
};

FactorySettings::FactorySettings(UnitSyncFiles& sync) : m_state(std::make_shared<State>(sync))
{
    sync.InspectConfiguration([this](CQx4ConfigBase& config) { m_state->defaults = config; });
}

FactorySettings::~FactorySettings() = default;

FactorySettings::CommandHandler FactorySettings::Handler(CommandHandler next)
{
    // A weak pointer lets an installed handler outlive the object; locking it keeps the state
    // alive for the length of one restore.
    const std::weak_ptr<State> weak = m_state;
    return [weak, next = std::move(next)](const Message& command) -> std::vector<Message> {
        if (!command.empty() && command[0] == kFactorySettingsCommand) {
            if (const std::shared_ptr<State> state = weak.lock()) {
                state->sync.EditConfiguration([&state](CQx4ConfigBase& config) { config = state->defaults; });
                // The factory configuration is no preset: none is the active one any more.
                state->sync.EditInformation([](CQx4InfoBase& info) { info.configurationName.GetValue().clear(); });
                // Taken after both edits, so this lock guards just the count and is not held while
                // the sync files work.
                const std::lock_guard guard(state->lock);
                ++state->restores;
            }
        }
        return next ? next(command) : std::vector<Message>{};
    };
}

int FactorySettings::Restores() const
{
    const std::lock_guard guard(m_state->lock);
    return m_state->restores;
}

} // namespace unitsim
