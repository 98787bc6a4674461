#pragma once
// The firmware compatibility check of a unit window: whether the unit runs a
// firmware outside the versions this program accepts ("version.ini" beside
// the program), and what the operator is told then - the offer to download the
// best firmware file found in the program folder, or the versions allowed.
// Versions are major * 1000 + minor (2420 is 2.420).
#include <cstdint>
#include <string>

class CKplBase;

// What a change of the unit's data means for the check, by the connection state:
// run it once per online period, keep the asked state, or forget it so that it
// runs again in the next online period.
enum class FirmwareCheckTrigger { Run, Keep, Forget };

// Online states (1, 4, 5, 6): Run; boot mode (3) and factory (7): Keep; any other: Forget.
FirmwareCheckTrigger GetFirmwareCheckTrigger(int connectionState);

struct FirmwareCheckResult {
    enum class Outcome {
        NoLimits,   // no limits for the hardware type: nothing asked
        Compatible, // version 0 or within the limits (both inclusive)
        OfferFile,  // outside; `file` holds the best firmware file found
        NoFile,     // outside, and no suitable file in the folder
    };
    Outcome outcome = Outcome::NoLimits;
    int minimum = 0;
    int maximum = 0;
    std::string file;
    int fileVersion = 0;
};

// The check for a hardware type and firmware version, looking for files in `folder`.
FirmwareCheckResult CheckFirmwareVersion(std::uint32_t hardwareType, std::uint32_t firmwareVersion,
                                         const std::string& folder);
// The same with the unit's information base (hardware type and firmware version
// registers); NoLimits without an information base.
FirmwareCheckResult CheckUnitFirmware(const CKplBase& unit, const std::string& folder);
// The unit's data say it runs this product's software (software type 50 or 57).
bool RunsQx4Software(const CKplBase& unit);

// The question that offers the file's version ("%2.3f" of version / 1000).
std::string FormatFirmwareOfferText(int fileVersion);
// The message that names the versions allowed.
std::string FormatFirmwareLimitsText(int minimum, int maximum);
