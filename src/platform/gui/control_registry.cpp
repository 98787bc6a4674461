/*
 * Keeps one process-wide map from case-folded class names to control factories. Registration and
 * lookup take the same mutex, and a lookup returns a copy, so the caller runs the factory outside
 * the lock and a later replacement does not affect it.
 */
#include "platform/gui/control_registry.h"

#include <QString>

#include <map>
#include <mutex>

namespace platform::gui {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<QString, ControlFactory> factories; // by folded class name
};

Registry& TheRegistry()
{
    // Constructed on first use, so a registration made during static initialisation already finds
    // it ready.
    static Registry registry;
    return registry;
}

QString Key(std::string_view className)
{
    return QString::fromUtf8(className.data(), static_cast<qsizetype>(className.size())).toCaseFolded();
}

} // namespace

void RegisterControlClass(std::string_view className, ControlFactory factory)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (factory)
        registry.factories[Key(className)] = std::move(factory);
    else
        registry.factories.erase(Key(className));
}

ControlFactory FindControlFactory(std::string_view className)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.factories.find(Key(className));
    return found == registry.factories.end() ? ControlFactory() : found->second;
}

} // namespace platform::gui
