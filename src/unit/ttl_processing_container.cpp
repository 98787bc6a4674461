#include "unit/ttl_processing_container.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& FactoryLock()
{
    static std::mutex lock;
    return lock;
}

ProcessingContainerFactory& Factory()
{
    static ProcessingContainerFactory factory;
    return factory;
}

} // namespace

int CTtlProcessingContainer::Rebuild(CKplBase&)
{
    return 0;
}

void CTtlProcessingContainer::Restart(CKplBase&) {}

void CTtlProcessingContainer::RefreshOutputs(CKplBase&) {}

void CTtlProcessingContainer::UpdateRecordingOutputs(CKplBase&, int) {}

bool CTtlProcessingContainer::ProcessInputs(CKplBase&)
{
    return false;
}

ProcessingContainerFactory SetProcessingContainerFactory(ProcessingContainerFactory factory)
{
    std::lock_guard lock(FactoryLock());
    return std::exchange(Factory(), std::move(factory));
}

std::unique_ptr<CTtlProcessingContainer> CreateProductProcessingContainer(ProcessingContainerKind kind)
{
    ProcessingContainerFactory factory;
    {
        std::lock_guard lock(FactoryLock());
        factory = Factory();
    }
    return factory ? factory(kind) : nullptr;
}
