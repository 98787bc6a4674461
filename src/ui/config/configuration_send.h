#pragma once
// Where the configuration sheet's copy goes on Apply or OK: the unit file, the
// register groups of the image and the change flag the unit object waits for.
// The unit's own configuration goes to a temporary file on drive R, which the
// unit loads; a preset is written to drive A under its name.
#include <cstdint>
#include <string>

class CKplBase;
class CQx4ConfigBase;

struct ConfigurationSendPlan {
    std::string fileName;
    int groupMask = 0;
    int waitFlag = 0;
    std::uint32_t waitSeconds = 0;
    // The unit object's own configuration base takes the copy first.
    bool assignsUnitBase = false;
};

// Group bit 0: the system registers; bit 1: the operation registers.
inline constexpr int kSystemAndOperationGroups = 3;

// udpPort: the unit object's UDP port, 0 when its link is not UDP.
ConfigurationSendPlan MakeConfigurationSendPlan(const std::string& presetName, const std::string& extension, int mode,
                                                int udpPort);

enum class ConfigurationSendResult {
    kNotSent,     // the image cannot be built or the transfer cannot start
    kUnconfirmed, // written, but the unit did not confirm the file in time
    kConfirmed,
};

// Writes the copy as the plan says; the transfer's errors are the unit object's to report.
ConfigurationSendResult SendConfigurationToUnit(CKplBase& unit, const CQx4ConfigBase& copy,
                                                const ConfigurationSendPlan& plan);
