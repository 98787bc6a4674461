/*
 * Checks how port dialogs edit a configuration: a load function copies a port into a working
 * object, the test changes that copy, and an apply function writes it back together with its name
 * or id. Until the apply, the stored port has to stay as it was, and a refused apply must leave it
 * unchanged too. Default names, alias lists and port titles are covered along the way.
 */
#include "gpio/gpio_port_edits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace gpio_ports;
using Bytes = std::vector<std::uint8_t>;

TEST(GpioPortEdits, EmberPortsWithAFunctionGetDefaultNamesOnlyWhereEmpty)
{
    CQx4ConfigBase config;
    // Filled beforehand so that the defaults have to go around it: parts 0 and 2 receive theirs,
    // part 1 stays "studioA".
    config.emberPlusPathNames.GetValue().SetPart(1, "studioA");

    CQx4TtlConfiguration input;
    ASSERT_TRUE(LoadEmberInput(config, 4, input));
    ASSERT_TRUE(input.SetInputFunctions(2, Bytes{0}, 0, {}, false));
    // The empty name asks for a default, built from the port number counted from 1: index 4
    // becomes "gpi05".
    ASSERT_TRUE(ApplyEmberInput(config, 4, input, ""));
    EXPECT_EQ(GetEmberName(config, false, 4), "gpi05");
    EXPECT_EQ(GetEmberPathName(config, 0), "qx4PreDefinedGPIO");
    EXPECT_EQ(GetEmberPathName(config, 1), "studioA");
    EXPECT_EQ(GetEmberPathName(config, 2), "qx4GPIO_2");

    // A port without a function keeps an empty name; a given identifier is kept.
    CQx4TtlConfiguration idle;
    ASSERT_TRUE(LoadEmberInput(config, 5, idle));
    ASSERT_TRUE(ApplyEmberInput(config, 5, idle, ""));
    EXPECT_EQ(GetEmberName(config, false, 5), "");

    CQx4RelayConfiguration output;
    ASSERT_TRUE(LoadEmberOutput(config, 7, output));
    ASSERT_TRUE(output.SetOutputFunction(5, false, Bytes{0}));
    ASSERT_TRUE(ApplyEmberOutput(config, 7, output, ""));
    EXPECT_EQ(GetEmberName(config, true, 7), "gpo08");
    // Applied again with a name, which replaces the generated "gpo08".
    ASSERT_TRUE(ApplyEmberOutput(config, 7, output, "fader_1"));
    EXPECT_EQ(GetEmberName(config, true, 7), "fader_1");
    EXPECT_EQ(config.GetEmberPGpoEntry(7)->GetPortData()[0], 5);

    // Ports run from 0 to 63, so 64 is the first index refused.
    EXPECT_FALSE(ApplyEmberOutput(config, 64, output, "x"));
    // Index 32 shows path part 2, which the first apply filled in, and the number 33.
    EXPECT_EQ(EmberTitle(config, false, 32), "Ember+ Input qx4GPIO_2 33");
}

TEST(GpioPortEdits, AnEmberInputStoredAsOutputIsShownAsInputWithoutChangingTheCopy)
{
    CQx4ConfigBase config;
    ASSERT_TRUE(config.GetEmberPGpiEntry(3)->SetOutputFunction(1, false));
    // Must be a copy taken before the load; a reference would change along with the port and the
    // comparison would prove nothing.
    const auto before = config.GetEmberPGpiEntry(3)->GetValue();
    CQx4TtlConfiguration working;
    ASSERT_TRUE(LoadEmberInput(config, 3, working));
    EXPECT_FALSE(working.IsOutputPort());
    EXPECT_EQ(config.GetEmberPGpiEntry(3)->GetValue(), before);
    // Confirming the dialog makes the port an input.
    ASSERT_TRUE(ApplyEmberInput(config, 3, working, "in3"));
    EXPECT_FALSE(config.GetEmberPGpiEntry(3)->IsOutputPort());
}

TEST(GpioPortEdits, DhdPortsKeepTheirIdAndAliasWhenConfirmed)
{
    CQx4ConfigBase config;
    config.GetDhdSetLogicEntry(4)->SetDhdId(1000);
    SetDhdAlias(config, 4, "abc");
    CQx4TtlConfiguration working;
    std::uint32_t id = 0;
    ASSERT_TRUE(LoadDhdPort(config, 4, working, id));
    EXPECT_EQ(id, 1000u);
    EXPECT_EQ(DhdTitle(4), "DHD 5");
    ASSERT_TRUE(working.SetOutputFunction(1, false));
    ASSERT_TRUE(ApplyDhdPort(config, 4, working, id, GetDhdAlias(config, 4)));
    const auto& value = config.GetDhdSetLogicEntry(4)->GetValue();
    // The id 1000 is 0x3E8, stored high byte first as 0, 0, 3, 0xE8, and the two bytes of output
    // function 1 follow it. The used length of 6 counts these six bytes.
    EXPECT_EQ(Bytes(value.begin() + 2, value.begin() + 8), (Bytes{0, 0, 3, 0xE8, 0x80, 0x01}));
    EXPECT_EQ(config.GetDhdSetLogicEntry(4)->GetUsedLength(), 6);
    EXPECT_EQ(GetDhdAlias(config, 4), "abc");

    // Aliases 64..127 are the second list; none beyond.
    SetDhdAlias(config, 64, "second");
    // Each list holds 64 names, so alias 64 is part 64 - 64 = 0 of list 1.
    EXPECT_EQ(config.nameLists[1].GetValue().GetPart(0), "second");
    SetDhdAlias(config, 128, "none");
    EXPECT_EQ(GetDhdAlias(config, 128), "");

    // A record longer than the room after the id is refused, the port unchanged.
    ASSERT_TRUE(working.SetInputFunctions(4, Bytes(84, 'x'), 4, Bytes(84, 'y'), false));
    // Passes id 7 on purpose: reading 1000 afterwards shows that the id is not written before the
    // length check.
    EXPECT_FALSE(ApplyDhdPort(config, 4, working, 7, "abc"));
    EXPECT_EQ(config.GetDhdSetLogicEntry(4)->GetDhdId(), 1000u);
}

TEST(GpioPortEdits, TitlesWithoutHardware)
{
    // A null hardware pointer leaves just the number, the index plus 1, and an empty contact text.
    EXPECT_EQ(TtlTitle(2, nullptr), "TTL 3");
    EXPECT_EQ(RelayTitle(1, nullptr), "Relay 2");
    EXPECT_EQ(RelayContactText(nullptr), "");
}

} // namespace
