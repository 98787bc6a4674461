#pragma once
// The selected unit's lines of the About box: the version of the software it
// runs (its firmware, or its boot software while that runs) and the audio
// streaming client's when one is loaded for it.
#include <cstdint>
#include <optional>
#include <string>

class CQx4;

struct AboutUnitFacts {
    bool infoRead = false; // the unit's information has been read
    bool bootSoftware = false;
    std::uint32_t softwareVersion = 0; // major * 1000 + minor
    std::uint32_t softwareType = 0;
    std::optional<int> streamingClientVersion;
};

// What the About box needs of the unit; nothing read without one.
AboutUnitFacts CollectAboutUnitFacts(CQx4* unit);

// "<name> Version <version>\n" lines to append to the About box's versions text;
// empty while the unit's information is not read.
std::string AboutUnitVersionLines(const AboutUnitFacts& facts);
