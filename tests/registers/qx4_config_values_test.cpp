/*
 * Checks that the typed setters and getters of the configuration registers put their fields at the
 * right place in the raw words. The tests store through one field and then read the whole word, or
 * a neighbouring field that must not have moved. Out-of-range input is part of this: depending on
 * the register it is clamped, replaced by a fixed value, masked or ignored. Two tests use the
 * encoded form: one decodes elements made by the support header, the other writes an image from
 * one set and loads it into a second.
 */
#include "qx4_config_test_support.h"
#include "registers/qx4_config_base.h"
#include "registers/update_object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Qx4ConfigValues, CountryOfEachPotsMode)
{
    CQx4ConfigBase set;
    // Both modes share one word: the low byte 0x14 = 20 is the country for Pabx, and the byte
    // above it, 0x45 = 69, the one for the outside line.
    set.potsCountry.GetValue() = 0x4514;
    EXPECT_EQ(set.potsCountry.GetCountry(PotsMode::OutsideLine), 69u);
    EXPECT_EQ(set.potsCountry.GetCountryName(PotsMode::OutsideLine), "USA");
    EXPECT_EQ(set.potsCountry.GetCountryName(PotsMode::Pabx), "Germany");

    set.potsCountry.SetCountry(PotsMode::Pabx, 71);
    EXPECT_EQ(set.potsCountry.GetCountryName(PotsMode::Pabx), "Japan 2");
    EXPECT_EQ(set.potsCountry.GetCountry(PotsMode::OutsideLine), 69u);
    // The list has 75 names, for codes 0 to 74, so 75 is the first code without one. It yields an
    // empty text.
    set.potsCountry.SetCountry(PotsMode::Pabx, 75);
    EXPECT_EQ(set.potsCountry.GetCountryName(PotsMode::Pabx), "");
    EXPECT_EQ(qx4_config::PotsCountryNames().size(), 75u);
}

TEST(Qx4ConfigValues, AgcParametersAreStoredAsTheUnitExpects)
{
    CQx4ConfigBase set;
    CAgcParameterConfig& agc = set.agcParameter;
    agc.SetSecondLevel(-40);
    agc.SetSpeed(2);
    // A level outside -30..-20 is replaced by -25, not moved to the nearer limit; clamping would
    // turn -31 into -30. The last pair leaves -22 in the register, which the end of the test looks
    // for again after the AGC switch has been changed.
    for (const auto& [stored, read] : {std::pair{-31, -25}, {-19, -25}, {-20, -20}, {-30, -30}, {-22, -22}}) {
        agc.SetFirstLevel(stored);
        EXPECT_EQ(agc.GetFirstLevel(), read) << stored;
    }
    EXPECT_EQ(agc.GetSecondLevel(), -40);
    EXPECT_EQ(agc.GetSpeed(), 2u);

    // A missing speed reads back as 1. Since 1 is then already stored, the check after SetSpeed(3)
    // cannot tell a replaced value from a refused one.
    agc.SetSpeed(std::nullopt);
    EXPECT_EQ(agc.GetSpeed(), 1u);
    agc.SetSpeed(3);
    EXPECT_EQ(agc.GetSpeed(), 1u);

    EXPECT_TRUE(agc.IsAgcOn());
    // Setting bits 25 and 26 is enough to make the AGC read as off, so the answer depends on more
    // than bit 24. Storing "off" must then leave exactly 1 in the top byte, which means the stray
    // bits are cleared too.
    agc.GetValue() |= 0x06000000; // stray bits 25..26
    EXPECT_FALSE(agc.IsAgcOn());
    agc.SetAgcOn(false);
    EXPECT_EQ(agc.GetValue() >> 24, 1u);
    agc.SetAgcOn(true);
    EXPECT_TRUE(agc.IsAgcOn());
    EXPECT_EQ(agc.GetFirstLevel(), -22);
}

// Stores that clamp or replace what the pages give them.
TEST(Qx4ConfigValues, StoresKeepValuesInTheirRanges)
{
    // The loops share this set, so the last case of a loop stays in its register. The offset -10
    // and the strength 6 are needed again at the end of the test; reordering the cases would break
    // those checks.
    CQx4ConfigBase set;
    struct Case {
        int given;
        int read;
    };
    for (const Case c : {Case{-17, -16}, {17, 16}, {-16, -16}, {5, 5}}) {
        set.defaultVolumeControl.SetVolume(c.given);
        EXPECT_EQ(set.defaultVolumeControl.GetVolume(), c.read) << "volume " << c.given;
    }
    // The permitted offsets are -15..-6, so 0 is too high and becomes -6.
    for (const Case c : {Case{-20, -15}, {0, -6}, {-10, -10}}) {
        set.lineLevelOffset.SetOffset(1, c.given);
        EXPECT_EQ(set.lineLevelOffset.GetOffset(1), c.read) << "offset " << c.given;
    }
    for (const Case c : {Case{-1, 0}, {17, 16}, {3, 3}}) {
        set.recordedHoldSignalParameter.SetParameter(c.given);
        EXPECT_EQ(static_cast<int>(set.recordedHoldSignalParameter.GetParameter()), c.read);
    }
    for (const Case c : {Case{12, 9}, {-1, 0}, {6, 6}}) {
        set.pitchSwitchParameter.SetStrength(c.given);
        EXPECT_EQ(static_cast<int>(set.pitchSwitchParameter.GetStrength()), c.read);
    }
    set.lineBasisDelay.SetDelay(200);
    EXPECT_EQ(set.lineBasisDelay.GetDelay(), 120u);
    set.autoAnswer.SetCount(40);
    EXPECT_EQ(set.autoAnswer.GetCount(), 31u);
    // Device numbers start at 1, so 0 is raised to it.
    set.dhdConfiguration.SetDeviceNumber(0);
    EXPECT_EQ(set.dhdConfiguration.GetDeviceNumber(), 1u);

    // Each store leaves the other fields of its word alone.
    set.lineLevelOffset.SetOffset(0, -7);
    EXPECT_EQ(set.lineLevelOffset.GetOffset(1), -10);
    EXPECT_EQ(set.lineLevelOffset.GetOffset(0), -7);
    set.pitchSwitchParameter.SetDown(true);
    EXPECT_EQ(set.pitchSwitchParameter.GetStrength(), 6u);
}

TEST(Qx4ConfigValues, SignedFieldsAndModeHalves)
{
    CQx4ConfigBase set;
    // As a 5-bit two's complement field, 0b10111 is 23 - 32 = -9. The Pabx adjustment 0 is this
    // lowest field, so both getters must agree.
    set.potsLineLevelAdjustment.GetValue() = 0b10111;
    EXPECT_EQ(set.potsLineLevelAdjustment.GetSignedField(0, 5), -9);
    EXPECT_EQ(set.potsLineLevelAdjustment.GetAdjustment(PotsMode::Pabx, 0), -9);
    set.potsLineLevelAdjustment.SetAdjustment(PotsMode::OutsideLine, 1, -3);
    EXPECT_EQ(set.potsLineLevelAdjustment.GetAdjustment(PotsMode::OutsideLine, 1), -3);
    EXPECT_EQ(set.potsLineLevelAdjustment.GetAdjustment(PotsMode::Pabx, 0), -9);
    EXPECT_EQ(set.potsLineLevelAdjustment.GetAdjustment(PotsMode::OutsideLine, 0), 0);

    // The drop-tone lengths of the two modes live in two registers.
    set.potsDropToneLengthPabx.SetFirstLength(3000);
    set.potsDropToneLengthPabx.SetSecondLength(250);
    EXPECT_EQ(set.potsDropToneLengthPabx.GetValue(), (250u << 16) | 3000u);
    EXPECT_TRUE(set.potsDropToneLengthOutsideLine.IsDefault());

    // The outside line uses the upper byte of the word: the first code starts at bit 8 and the
    // second at bit 13, which leaves five bits for the first. 26 fits into them, and the result is
    // 0x2000 | 0x1A00 = 0x3A00.
    set.potsHighPassFilter.SetFirstCode(PotsMode::OutsideLine, 26);
    set.potsHighPassFilter.SetSecondCode(PotsMode::OutsideLine, 1);
    EXPECT_EQ(set.potsHighPassFilter.GetValue(), (1u << 13) | (26u << 8));
    EXPECT_EQ(qx4_config::NameOf(qx4_config::HighPassFirstCutOffNames(), 26), "700 Hz");
    EXPECT_EQ(qx4_config::NameOf(qx4_config::HighPassSecondCutOffNames(), 1), "820 Hz");

    // Switch 2 of the outside line is bit 8 + 2 = 10; the lower byte must stay zero.
    set.potsFlags.SetSwitch(PotsMode::OutsideLine, 2, true);
    EXPECT_EQ(set.potsFlags.GetValue(), 1u << 10);
    // Each length takes four bits, so entry 1 with 10 is 10 << 4 = 0xA0.
    set.insidePhoneNumberLength.SetLength(1, 10);
    EXPECT_EQ(set.insidePhoneNumberLength.GetValue(), 0xA0);
}

TEST(Qx4ConfigValues, LanBindingOfTheLanServices)
{
    CQx4ConfigBase set;
    set.emberPlusConfiguration.SetOn(true);
    set.emberPlusConfiguration.GetValue() |= 0x8000; // a bit outside the binding
    // A selection carries the LAN interface in its low half and the address index in its high
    // half. In the register they become bits 9..10 and 11..13, beside the on switch in bit 0, so
    // the word here is 0xAC01.
    set.emberPlusConfiguration.SetLanSelection(2 | (5u << 16));
    EXPECT_EQ(set.emberPlusConfiguration.GetLanInterface(), 2u);
    EXPECT_EQ(set.emberPlusConfiguration.GetAddressIndex(), 5u);
    EXPECT_EQ(set.emberPlusConfiguration.GetValue(), 0x8000u | (5u << 11) | (2u << 9) | 1u);
    EXPECT_EQ(set.emberPlusConfiguration.GetLanSelection(), 2u | (5u << 16));
    // Out-of-range parts of the selection are masked to their fields.
    set.cmdLightConfiguration.SetLanSelection(0xFFFFFFFF);
    EXPECT_EQ(set.cmdLightConfiguration.GetValue(), (7u << 11) | (3u << 9));
}

TEST(Qx4ConfigValues, HoldSignalSourceOfStudio2)
{
    CQx4ConfigBase set;
    set.holdSignalSourceStudio2.GetValue() = 0x40; // an unrelated bit
    set.holdSignalSourceStudio2.SetSource(kHoldSignalAudioSource);
    EXPECT_EQ(set.holdSignalSourceStudio2.GetValue(), 0x40u | 0x20u | 2u);
    // Clearing the source removes the code in the low bits, but 0x20 stays set, as does the
    // unrelated 0x40.
    set.holdSignalSourceStudio2.SetSource(std::nullopt);
    EXPECT_EQ(set.holdSignalSourceStudio2.GetValue(), 0x40u | 0x20u);

    set.autoAnswer.SetSource(17);
    EXPECT_EQ(set.autoAnswer.GetSource(), std::optional<unsigned>(17));
    set.autoAnswer.SetSource(std::nullopt);
    EXPECT_EQ(set.autoAnswer.GetSource(), std::nullopt);
}

TEST(Qx4ConfigValues, AudioLineUsedByAChannel)
{
    CQx4ConfigBase set;
    // With no channel assigned, the loop also asks for the "not used" code itself, which must not
    // count as a line although the whole array holds it.
    set.audioInterface.GetValue().fill(kAudioSourceNotUsed);
    for (unsigned line = 0; line < 256; ++line)
        EXPECT_FALSE(set.audioInterface.IsAudioLineUsed(static_cast<std::uint8_t>(line))) << line;
    set.audioInterface.GetValue()[13] = 4;
    EXPECT_TRUE(set.audioInterface.IsAudioLineUsed(4));
    EXPECT_FALSE(set.audioInterface.IsAudioLineUsed(kAudioSourceNotUsed));
    // The size with true includes three bytes ahead of the 14 data bytes: two for the register
    // number and form, one for the length.
    EXPECT_EQ(set.audioInterface.GetEncodedSize(true), 17u);
    EXPECT_EQ(set.audioInterface.GetEncodedSize(false), 14u);
}

TEST(Qx4ConfigValues, RemoteLightLocationsTakeAtMostTwoRecords)
{
    CQx4ConfigBase set;
    auto& locations = set.cmdLightLocations;
    // The old content is 9 throughout, so a byte that decoding fails to overwrite or clear shows
    // up in the comparison.
    const CCmdLightLocationDefinition stale{{9, 9, 9, 9}, 9};
    struct Case {
        std::size_t received;
        std::size_t taken;
    };
    // Two records of 5 bytes make 10. Of 12 bytes the last two are dropped, though they still
    // count as consumed; 7 bytes fill the first record and two bytes of the second, and the rest
    // must be zero.
    for (const Case c : {Case{5, 5}, Case{12, 10}, Case{7, 7}}) {
        SCOPED_TRACE(c.received);
        locations.GetValue() = {stale, stale};
        Bytes data(c.received);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(i + 1);
        const Bytes element = qx4_config_test::Element(386, data);
        std::uint32_t consumed = 0;
        CUpdateObject changes;
        ASSERT_TRUE(locations.Decode(386, RegisterBytes(element), consumed, &changes, true));
        EXPECT_EQ(consumed, element.size());
        EXPECT_TRUE(changes.IsFlagSet(34));
        // Reading the records as plain bytes relies on each being 5 bytes without padding; a wider
        // field in the definition would shift the expected positions.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(locations.GetValue().data());
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(bytes[i], i < c.taken ? i + 1 : 0) << "byte " << i;
    }
    EXPECT_EQ(locations.GetEncodedSize(true), 13u);
}

TEST(Qx4ConfigValues, FixedFieldSizesAndAssignmentBits)
{
    CQx4ConfigBase set;
    EXPECT_EQ(set.insidePhoneNumberLength.GetEncodedSize(true), 3u);
    // The size with true is the smaller one here, 3 against 4, so a size with true cannot be
    // derived by adding a header to the other.
    EXPECT_EQ(set.insidePhoneNumberLength.GetEncodedSize(false), 4u);
    EXPECT_EQ(set.dhdPageNumber.GetEncodedSize(true), 5u);
    EXPECT_EQ(set.emberPlusProviderToClient.GetEncodedSize(true), 31u);
    EXPECT_EQ(set.dhdLogicNumbers.GetEncodedSize(true), 63u);
    set.emberPlusProviderToClient.SetAssignment(6, 31, true);
    EXPECT_TRUE(set.emberPlusProviderToClient.GetAssignment(6, 31));
    // The highest bit of the last of seven words; 7 * 4 bytes plus the three leading ones give the
    // 31 above.
    EXPECT_EQ(set.emberPlusProviderToClient.GetValue()[6], 0x80000000u);
    set.emberPlusProviderToClient.SetAssignment(7, 0, true); // no word 7
    EXPECT_FALSE(set.emberPlusProviderToClient.GetAssignment(7, 0));
}

TEST(Qx4ConfigValues, ShortCutRegistersCarryTheRecord)
{
    CQx4ConfigBase set;
    CShortCutData& entry = set.shortCuts[2].GetValue();
    entry.SetType(CShortCutData::kTypePreset);
    entry.SetText("A:MORNING.CFG");
    const Bytes image = [&] {
        Bytes bytes(set.GetImageSize(CConfigBaseType::kAllGroups));
        std::uint32_t written = 0;
        // An ASSERT macro needs a function returning void, and this lambda returns the bytes, so a
        // failed write is noted with EXPECT and the load below then stops the test.
        EXPECT_EQ(set.WriteImage(RegisterBuffer(bytes), CConfigBaseType::kAllGroups, written), kImageOk);
        return bytes;
    }();
    CQx4ConfigBase target;
    std::uint32_t consumed = 0;
    ASSERT_EQ(target.LoadImage(RegisterBytes(image), consumed, nullptr), kImageOk);
    EXPECT_EQ(target.shortCuts[2].GetValue().GetText(), "A:MORNING.CFG");
    // A neighbour still at its default shows that the record came back under its own register
    // number.
    EXPECT_TRUE(target.shortCuts[1].IsDefault());
}

} // namespace
