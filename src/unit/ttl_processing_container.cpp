/*
 * Neutral defaults for a container without product logic: a rebuild counts no keys, no input asks
 * for another call, and an empty factory gives null, which the caller must handle.
 */
#include "unit/ttl_processing_container.h"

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

std::unique_ptr<CTtlProcessingContainer> CreateProductProcessingContainer(const ProcessingContainerFactory& factory,
                                                                          ProcessingContainerKind kind)
{
    return factory ? factory(kind) : nullptr;
}
