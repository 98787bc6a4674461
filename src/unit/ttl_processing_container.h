#pragma once
// CTtlProcessingContainer: the base of the unit's three GPIO processing
// containers (TTL, DHD, Ember+). The unit object owns one of each, rebuilds
// them from the configuration and lets its telegram drain run their inputs.
// This base does nothing; the GPIO logic derives the product's containers and
// hands them to the unit object through a factory in the unit's services, so
// the unit layer never depends on it.
#include "unit/unit_services.h"

#include <functional>
#include <memory>

class CKplBase;

class CTtlProcessingContainer {
public:
    CTtlProcessingContainer() = default;
    virtual ~CTtlProcessingContainer() = default;
    CTtlProcessingContainer(const CTtlProcessingContainer&) = delete;
    CTtlProcessingContainer& operator=(const CTtlProcessingContainer&) = delete;

    // The operations follow one another in this order.
    // Rebuilds the function keys and positions from the unit's configuration; their count.
    virtual int Rebuild(CKplBase& unit);
    // Runs after a rebuild.
    virtual void Restart(CKplBase& unit);
    virtual void RefreshOutputs(CKplBase& unit);
    virtual void UpdateRecordingOutputs(CKplBase& unit, int station);
    // True when the container wants to be called again.
    virtual bool ProcessInputs(CKplBase& unit);
};

enum class ProcessingContainerKind { Ttl, Dhd, EmberPlus };

// The factory's container of a kind, or null without a factory (the unit then
// keeps a plain base container).
std::unique_ptr<CTtlProcessingContainer> CreateProductProcessingContainer(const ProcessingContainerFactory& factory,
                                                                          ProcessingContainerKind kind);
