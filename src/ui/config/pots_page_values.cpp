/*
 * Moves the settings of one kind of POTS line between the register copy and plain page values,
 * applies defaults, and handles the measured busy tone. The mode selects the fields in every call,
 * so both kinds of line share this code. A page loads its values, keeps them as the shown state,
 * and hands both sets to StorePotsPage, which compares them to decide what to write.
 */
#include "ui/config/pots_page_values.h"

#include "registers/qx4_config_base.h"

#include <algorithm>

namespace {

// Positions of the switches within a mode's flags, passed to GetSwitch and SetSwitch.
constexpr unsigned kWaitForClipFlag = 0;
constexpr unsigned kDropOnBusyToneFlag = 1;
constexpr unsigned kReceive = 0;
constexpr unsigned kTransmit = 1;
constexpr unsigned kDefaultLoopBreak = 300;
constexpr unsigned kDefaultHookFlash = 200;
constexpr unsigned kDefaultReceiveCutOff = 27; // 300 Hz
constexpr unsigned kDefaultTransmitCutOff = 3; // 160 Hz
constexpr int kLines = 6;

// The drop tone has a separate register object for each kind of line, whereas the other settings
// take the mode as an argument; this picks the object. A const overload serves the readers.
CPotsDropToneLenConfig& DropTone(CQx4ConfigBase& copy, PotsMode mode)
{
    return mode == PotsMode::Pabx ? copy.potsDropToneLengthPabx : copy.potsDropToneLengthOutsideLine;
}

const CPotsDropToneLenConfig& DropTone(const CQx4ConfigBase& copy, PotsMode mode)
{
    return mode == PotsMode::Pabx ? copy.potsDropToneLengthPabx : copy.potsDropToneLengthOutsideLine;
}

unsigned Clamped(int value, int low, int high)
{
    // Clamping happens while the value is still signed. A negative number becomes low, where
    // converting it first would turn it into a huge unsigned value and end at high.
    return static_cast<unsigned>(std::clamp(value, low, high));
}

} // namespace

PotsPageValues LoadPotsPage(const CQx4ConfigBase& copy, PotsMode mode)
{
    PotsPageValues values;
    const unsigned country = copy.potsCountry.GetCountry(mode);
    // A code without a name leaves the country empty, which StorePotsPage takes as nothing to
    // write, so the stored code is kept.
    if (!qx4_config::NameOf(qx4_config::PotsCountryNames(), country).empty())
        values.country = country;
    values.loopBreakMs = static_cast<int>(copy.potsLineDropTimeout.GetTimeout(mode));
    values.hookFlashMs = static_cast<int>(copy.potsHookFlashTiming.GetTime(mode));
    values.toneMs = static_cast<int>(DropTone(copy, mode).GetFirstLength());
    values.pauseMs = static_cast<int>(DropTone(copy, mode).GetSecondLength());
    values.receiveCutOff = copy.potsHighPassFilter.GetFirstCode(mode);
    values.receiveLevel = copy.potsLineLevelAdjustment.GetAdjustment(mode, kReceive);
    values.transmitLevel = copy.potsLineLevelAdjustment.GetAdjustment(mode, kTransmit);
    values.waitForClip = copy.potsFlags.GetSwitch(mode, kWaitForClipFlag);
    values.dropOnBusyTone = copy.potsFlags.GetSwitch(mode, kDropOnBusyToneFlag);
    return values;
}

void StorePotsPage(const PotsPageValues& values, const PotsPageValues& shown, CQx4ConfigBase& copy, PotsMode mode)
{
    // The first test also guards the dereference below.
    if (values.country && values.country != shown.country)
        copy.potsCountry.SetCountry(mode, *values.country);
    // A stored 50 ms that the user leaves alone stays 50 although the minimum is 100; an edit to
    // 1200 is stored as 1000.
    if (values.loopBreakMs != shown.loopBreakMs)
        copy.potsLineDropTimeout.SetTimeout(mode, Clamped(values.loopBreakMs, kLoopBreakMin, kLoopBreakMax));
    if (values.hookFlashMs != shown.hookFlashMs)
        copy.potsHookFlashTiming.SetTime(mode, Clamped(values.hookFlashMs, kHookFlashMin, kHookFlashMax));
    if (values.toneMs != shown.toneMs)
        DropTone(copy, mode).SetFirstLength(Clamped(values.toneMs, 0, kToneLengthMax));
    if (values.pauseMs != shown.pauseMs)
        DropTone(copy, mode).SetSecondLength(Clamped(values.pauseMs, 0, kToneLengthMax));
    if (values.receiveCutOff != shown.receiveCutOff)
        copy.potsHighPassFilter.SetFirstCode(mode, values.receiveCutOff);
    using Levels = PotsLineLevelAdjustmentBits;
    if (values.receiveLevel != shown.receiveLevel)
        copy.potsLineLevelAdjustment.SetAdjustment(mode, kReceive,
                                                   std::clamp(values.receiveLevel, Levels::kMin, Levels::kMax));
    if (values.transmitLevel != shown.transmitLevel)
        copy.potsLineLevelAdjustment.SetAdjustment(mode, kTransmit,
                                                   std::clamp(values.transmitLevel, Levels::kMin, Levels::kMax));
    // The switches are written without a comparison: a bool has no out-of-range value to preserve,
    // so an unchanged one goes back as it was read.
    copy.potsFlags.SetSwitch(mode, kWaitForClipFlag, values.waitForClip);
    copy.potsFlags.SetSwitch(mode, kDropOnBusyToneFlag, values.dropOnBusyTone);
}

void ApplyPotsDefaults(CQx4ConfigBase& copy, PotsMode mode)
{
    copy.potsLineDropTimeout.SetTimeout(mode, kDefaultLoopBreak);
    copy.potsHookFlashTiming.SetTime(mode, kDefaultHookFlash);
    // Tone and pause are the two halves of this word, so one zero clears both lengths.
    DropTone(copy, mode).SetWord(0);
    copy.potsHighPassFilter.SetFirstCode(mode, kDefaultReceiveCutOff);
    // The transmit cut-off is not among the page values; StorePotsPage leaves it alone and only
    // the defaults set it here.
    copy.potsHighPassFilter.SetSecondCode(mode, kDefaultTransmitCutOff);
    copy.potsLineLevelAdjustment.SetAdjustment(mode, kReceive, 0);
    copy.potsLineLevelAdjustment.SetAdjustment(mode, kTransmit, 0);
    copy.potsFlags.SetSwitch(mode, kWaitForClipFlag, true);
    copy.potsFlags.SetSwitch(mode, kDropOnBusyToneFlag, true);
}

int PotsMeasureLine(const CQx4ConfigBase& copy, PotsMode mode)
{
    const bool wantExchange = mode == PotsMode::OutsideLine;
    for (int line = 0; line < kLines; ++line) {
        if (copy.switches49.GetFlag(static_cast<unsigned>(line)) == wantExchange)
            return line + 1;
    }
    return 0;
}

void StoreMeasuredBusyTone(CQx4ConfigBase& copy, PotsMode mode, unsigned toneSteps, unsigned pauseSteps)
{
    // Steps become milliseconds here: 20 tone steps are stored as 500 ms. Both lengths are
    // replaced together, so tone and pause come from the same measurement.
    DropTone(copy, mode).SetFirstLength(toneSteps * kBusyToneStepMs);
    DropTone(copy, mode).SetSecondLength(pauseSteps * kBusyToneStepMs);
}
