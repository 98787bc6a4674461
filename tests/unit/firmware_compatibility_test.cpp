// The firmware compatibility check of the unit windows: when it runs, what it
// finds with "version.ini" and the firmware files of the program folder, and
// what the operator is told.
#include "unit/firmware_compatibility.h"

#include "support/temp_dir.h"
#include "unit/kpl_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Outcome = FirmwareCheckResult::Outcome;

// The alarm states run the check just like their counterparts without alarm. Boot mode and factory
// are the only two states listed that keep what is there.
TEST(FirmwareCheckTrigger, RunsOnlinePeriodsKeepsBootAndFactoryForgetsTheRest)
{
    const std::pair<int, FirmwareCheckTrigger> cases[] = {
        {CKplBase::kStateNoConnection, FirmwareCheckTrigger::Forget},
        {CKplBase::kStateOnline, FirmwareCheckTrigger::Run},
        {CKplBase::kStateOffline, FirmwareCheckTrigger::Forget},
        {CKplBase::kStateBootMode, FirmwareCheckTrigger::Keep},
        {CKplBase::kStateIsdnRemote, FirmwareCheckTrigger::Run},
        {CKplBase::kStateIsdnRemoteAlarm, FirmwareCheckTrigger::Run},
        {CKplBase::kStateOnlineAlarm, FirmwareCheckTrigger::Run},
        {CKplBase::kStateFactory, FirmwareCheckTrigger::Keep},
        {CKplBase::kStateWrongApplication, FirmwareCheckTrigger::Forget},
        {CKplBase::kStateSynchronising, FirmwareCheckTrigger::Forget},
    };
    for (const auto& [state, trigger] : cases)
        EXPECT_EQ(GetFirmwareCheckTrigger(state), trigger) << state;
}

class FirmwareCheckTest : public ::testing::Test {
protected:
    // The folder must exist before programDir takes its path, which the declaration order below
    // ensures. The limits 2421 and 2425 differ from the 2420 and 2429 that apply without a
    // version.ini, so a check that ignored the file would show.
    FirmwareCheckTest() : programDir("QX4_PROGRAM_DIR", program.Path().string())
    {
        std::ofstream(program.Path() / "version.ini")
            << "[Version]\nROVAN QX4 POTS min=2421\nROVAN QX4 POTS max=2425\n";
    }
    void AddFile(const char* name) { std::ofstream(program.Path() / name) << "firmware"; }
    std::string Folder() const { return program.Path().string(); }

    testsupport::TempDir program;
    testsupport::ScopedEnv programDir;
};

TEST_F(FirmwareCheckTest, LimitsAreInclusiveAndVersionZeroPasses)
{
    // A file inside the limits is present, so a version outside them gives OfferFile and not
    // NoFile, and the outcome depends on the version alone.
    AddFile("qx4_V2_423.ssw");
    const std::pair<std::uint32_t, Outcome> cases[] = {
        {0, Outcome::Compatible},          {2421, Outcome::Compatible}, {2425, Outcome::Compatible},
        {2420, Outcome::OfferFile},        {2426, Outcome::OfferFile},  {3000, Outcome::OfferFile},
        {0xFFFFFFFFu, Outcome::OfferFile}, // a huge register value is outside, not a negative number
    };
    // 2420 and 2426 lie one step outside the limits. 3000 is newer than the file, yet version 2423
    // is still offered: what counts is the range, not which is newer.
    for (const auto& [version, outcome] : cases) {
        const FirmwareCheckResult result = CheckFirmwareVersion(50, version, Folder());
        EXPECT_EQ(result.outcome, outcome) << version;
        // The limits are filled in for compatible versions too, not only when the operator has to
        // be told.
        EXPECT_EQ(result.minimum, 2421);
        EXPECT_EQ(result.maximum, 2425);
    }
}

TEST_F(FirmwareCheckTest, OffersTheBestFileOrNamesTheLimits)
{
    // Must run before any firmware file is added; the folder holds only version.ini here.
    FirmwareCheckResult none = CheckFirmwareVersion(50, 3000, Folder());
    EXPECT_EQ(none.outcome, Outcome::NoFile);
    EXPECT_EQ(none.file, "");

    AddFile("qx4_V2_422.ssw");
    AddFile("qx4_V2_424.ssw");
    AddFile("qx4_V2_429.ssw"); // above the limits
    // 2422 and 2424 both lie within 2421 to 2425 and the higher one wins; 2429 is newer but above
    // the maximum.
    const FirmwareCheckResult offer = CheckFirmwareVersion(50, 3000, Folder());
    EXPECT_EQ(offer.outcome, Outcome::OfferFile);
    EXPECT_EQ(offer.fileVersion, 2424);
    EXPECT_EQ(offer.file, (program.Path() / "qx4_V2_424.ssw").string());

    // Hardware without limits is never asked about.
    for (const std::uint32_t type : {0u, 51u, 57u})
        EXPECT_EQ(CheckFirmwareVersion(type, 3000, Folder()).outcome, Outcome::NoLimits) << type;
}

TEST(FirmwareCheckTexts, VersionsAsMajorDotThreeDigits)
{
    // The last three digits follow the dot: 2424 is 2 * 1000 + 424 and reads 2.424.
    EXPECT_EQ(FormatFirmwareOfferText(2424), "You are using an incompatible firmware on the ROVAN QX4 Riredovo !\n\n"
                                             "Do you want to download firmware version 2.424 now?\n\n");
    EXPECT_EQ(FormatFirmwareLimitsText(2420, 2429),
              "You are using an incompatible firmware on the ROVAN QX4 Riredovo !\n\n"
              "You have to use a version between 2.420 and 2.429!\n\n");
}

} // namespace
