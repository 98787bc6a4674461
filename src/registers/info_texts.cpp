/*
 * Translates numeric codes and status bits into fixed English texts. Most functions search a
 * constant table through one shared lookup, and each decides for itself what a code without a row
 * yields: an empty text, a general word or a text with the number. The AES/EBU status is taken
 * apart bit by bit and borrows its rate name from the sample-rate lookup, while data rates are
 * only scaled and formatted. No state is kept between calls.
 */
#include "registers/info_texts.h"

#include "platform/format.h"
#include "registers/info_entries.h"

#include <algorithm>
#include <span>

namespace {

// One table row. The text points to a string literal, so it stays valid for the whole run and
// nothing has to free it.
struct CodeText {
    std::uint32_t code;
    const char* text;
};

// Searches from the front, so rows need no order, but of two rows with the same code only the
// first is found. A null result leaves the fallback to the caller, which must test it before
// building a std::string.
const char* Find(std::span<const CodeText> table, std::uint32_t code)
{
    const auto found = std::find_if(table.begin(), table.end(), [code](const CodeText& e) { return e.code == code; });
    return found == table.end() ? nullptr : found->text;
}

// Q.850 cause names in this program's wording.
constexpr CodeText kIsdnCauses[] = {
    {1, "Unallocated (unassigned) number"},
    {2, "No route to specified network"},
    {3, "No route to destination"},
    {6, "Channel unacceptable"},
    {7, "Call awarded and being delivered in an established channel"},
    {16, "Normal call clearing"},
    {17, "User busy"},
    {18, "No user responding"},
    {19, "No answer from user (user alerted)"},
    {21, "Call rejected"},
    {22, "Number changed"},
    {26, "Non-selected user"},
    {27, "Destination out of order"},
    {28, "Invalid number format"},
    {29, "Facility rejected"},
    {30, "Response to STATUS ENQUIRY"},
    {31, "Normal, unspecified"},
    {34, "No circuit / channel available"},
    {38, "Network out of order"},
    {41, "Temporary failure"},
    {42, "Switching equipment congestion"},
    {43, "Access information discarded"},
    {44, "Requested circuit / channel not available"},
    {47, "Resources unavailable, unspecified"},
    {49, "Quality of service unavailable"},
    {50, "Requested facility unsubscribed"},
    {57, "Bearer capability not authorized"},
    {58, "Bearer capability not presently available"},
    {63, "Service or option not available, unspecified"},
    {65, "Bearer capability not implemented"},
    {66, "Channel type not implemented"},
    {69, "Requested facility not implemented"},
    {70, "Only restricted digital information bearer"},
    {79, "Service or option not implemented, unspecified"},
    {81, "Invalid call reference value"},
    {82, "Identified channel does not exist"},
    {83, "A suspended call exists but this call identity does not"},
    {84, "Call identity in use"},
    {85, "No call suspended"},
    {86, "Call having the requested call identity has been cleared"},
    {88, "Incompatible destination"},
    {91, "Invalid transit network selection"},
    {95, "Invalid message, unspecified"},
    {96, "Mandatory information element is missing"},
    {97, "Message type nono-existent or not implemented"},
    {98, "Message not compatible with call state or message type non-existent or not implemented"},
    {99, "Information element non-existent or not implemented"},
    {100, "Invalid information element contents"},
    {101, "Message not compatible with call state"},
    {102, "Recovery on timer expiry"},
    {111, "Protocoll error, unspecified"},
    {127, "Interworking, unspecified"},
};

// 700 and 701 lie above the SIP response classes 1xx to 6xx; the limit of 1000 in GetSipErrorText
// lets them through.
constexpr CodeText kSipCodes[] = {
    {404, "Not found"}, {486, "User busy"}, {600, "User busy"}, {700, "Network out of order"}, {701, "No answer"},
};

constexpr CodeText kBootStates[] = {
    {0, "Software started from FLASH EPROM"},
    {1, "Firmware file not found"},
    {2, "Unknown entry type in firmware file"},
    {3, "Drive C sector not found"},
    {4, "Invalid file type in firmware file"},
    {5, "Incompatible hardware platform in firmware file"},
    {6, "CRC checksum error"},
    {7, "BOOT software requested by PC BOOT sign"},
    {8, "BOOT software requested by software reset"},
    {9, "Load entry not found in software file"},
    {10, "BOOT software requested by TTL adapter"},
};

// Code 0 has no row on purpose of the lookup: GetSampleRateName then answers "unspecified", and
// FormatAesInputStatus treats 0 separately for the consumer format.
constexpr CodeText kSampleRates[] = {{1, "48 kHz"}, {2, "44.1 kHz"}, {3, "32 kHz"}};

// The numbering has gaps; a state such as 3 has no row and gives an empty text.
constexpr CodeText kDhcpStates[] = {
    {0, "idle"},     {1, "selecting"}, {2, "requesting"},   {4, "rebinding"},
    {5, "renewing"}, {10, "bound"},    {12, "backing off"},
};

// Hardware and software codes are separate numberings: 57 names one device here and another in
// kSoftwareTypes. A code must be looked up in the table of its own kind.
constexpr CodeText kHardwareTypes[] = {
    {0, "undefined hardware"}, {1, "ROVAN KL2"},          {2, "ROVAN QX1"},       {3, "ROVAN KD7/KL1"},
    {32, "SOLIS WX2 ENCODER"}, {33, "SOLIS WX2 DECODER"}, {34, "KZRD ENCODER"},   {35, "KZRD DECODER"},
    {49, "ROVAN PN2"},         {50, "ROVAN QX4 POTS"},    {51, "ROVAN QX1plus"},  {53, "ROVAN QXnet"},
    {54, "ROVAN QX4 ISDN"},    {56, "ROVAN QX7"},         {57, "ROVAN BCR"},      {129, "E1 Module"},
    {130, "ISDN Module"},      {131, "POTS Module"},      {132, "AEC 16 Module"}, {133, "AEC 8 Module"},
};

constexpr CodeText kSoftwareTypes[] = {
    {0, "undefined software"}, {32, "SOLIS WX2"},      {48, "ROVAN PN2"}, {50, "ROVAN QX4 POTS"}, {51, "ROVAN QX1plus"},
    {53, "ROVAN QXnet"},       {57, "ROVAN QX4 ISDN"}, {59, "ROVAN QX7"}, {60, "ROVAN BCR"},
};

} // namespace

std::string GetIsdnErrorText(int cause)
{
    // This has to come before the lookup: 16 and 31 have rows in kIsdnCauses and would otherwise
    // be shown like errors.
    if (cause == 0 || cause == 16 || cause == 31)
        return {};
    // Negative causes end here too, before the cast below could turn them into large unsigned
    // codes.
    if (cause < 1 || cause > 127)
        return {};
    if (const char* text = Find(kIsdnCauses, static_cast<std::uint32_t>(cause)))
        return text;
    // Reached for gaps in the table: cause 5 gives "Fault: ISDN Error 5".
    return platform::Format("Fault: ISDN Error %d", cause);
}

std::string GetSipErrorText(int code)
{
    // The range test keeps 0 and negative codes from being reported. Within it, a code without a
    // row still shows its number: 408 gives "SIP Error 408".
    if (code < 1 || code > 1000)
        return {};
    if (const char* text = Find(kSipCodes, static_cast<std::uint32_t>(code)))
        return text;
    return platform::Format("SIP Error %d", code);
}

std::string GetBootStatusText(std::uint32_t status)
{
    if (const char* text = Find(kBootStates, status))
        return text;
    // No range is refused here, so a status past the table still shows its number: 11 gives "Boot
    // software status 11".
    return platform::Format("Boot software status %d", status);
}

std::string GetSampleRateName(unsigned code)
{
    const char* text = Find(kSampleRates, code);
    return text != nullptr ? text : "unspecified";
}

std::string GetDhcpStateName(std::uint32_t state)
{
    const char* text = Find(kDhcpStates, state);
    return text != nullptr ? text : "";
}

std::string GetHardwareTypeName(std::uint32_t code)
{
    const char* text = Find(kHardwareTypes, code);
    // Code 0 has its own row, "undefined hardware"; this fallback is for codes the table does not
    // list.
    return text != nullptr ? text : "unknown hardware";
}

std::string GetSoftwareTypeName(std::uint32_t code)
{
    const char* text = Find(kSoftwareTypes, code);
    return text != nullptr ? text : "unknown software";
}

std::string FormatAesInputStatus(std::uint8_t status)
{
    // Without a signal the format and rate bits are not looked at, whatever they hold.
    if ((status & kAesSignalPresent) == 0)
        return "No AES signal available";
    // Masking first keeps the lower bits out of the code: status 0x0B has the signal and
    // professional bits set, and 0x0B & 0x0C is 8, shifted to 2, so the text is "Professional
    // format, 44.1 kHz".
    const unsigned rate = (status & kAesRateMask) >> kAesRateShift;
    if ((status & kAesProfessional) != 0) {
        // Professional format at 48 kHz (status 0x07) is the one combination that gives an empty
        // text.
        if (rate == 1)
            return {};
        return platform::Format("Professional format, %s", GetSampleRateName(rate));
    }
    // A consumer signal without a rate code (status 0x01) names the format alone; a professional
    // one (0x03) reads "Professional format, unspecified".
    if (rate == 0)
        return "Consumer format";
    return platform::Format("Consumer format, %s", GetSampleRateName(rate));
}

std::string FormatAesInputStatus(const CAesInputStatusEntry& entry)
{
    return FormatAesInputStatus(entry.GetValue());
}

std::string FormatDataRate(std::uint32_t bitsPerSecond)
{
    if (bitsPerSecond <= 999)
        return platform::Format("%d Bit/s", bitsPerSecond);
    // The decimal divisor forces floating-point division, which keeps the tenths: 1500 gives "1.5
    // kBit/s". The units step by 1000, not 1024, so 100,000,000 gives "100.0 MBit/s".
    if (bitsPerSecond <= 999'999)
        return platform::Format("%2.1f kBit/s", bitsPerSecond / 1000.0);
    return platform::Format("%2.1f MBit/s", bitsPerSecond / 1'000'000.0);
}
