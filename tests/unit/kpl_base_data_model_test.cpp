// The unit object's data model and connection state, without a link.
#include "unit_test_support.h"

#include "registers/qx4_info_base.h"
#include "registers/update_object.h"
#include "unit/config_storage.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"
#include "unit/ttl_processing_container.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace unittest;

namespace {

// Covers a unit object that has no link: which parts the data model holds after it is created,
// created again and released, and how finished synchronisation phases and values of the
// information base give the connection state. The tests stand in for the link by writing values
// straight into the information base and marking phases done. Marking a phase updates the state at
// once, so such values have to be written first. Test doubles for containers and listeners show
// what the unit asked of them.
static_assert(std::has_virtual_destructor_v<CKplBase>, "unit objects are deleted through the base");

// A container that counts what the unit asks of it.
class CountingContainer : public CTtlProcessingContainer {
public:
    explicit CountingContainer(ProcessingContainerKind kind) : kind(kind) {}
    // Kept so that a test can tell which of the unit's three requests produced this container.
    ProcessingContainerKind kind;
};

class CountingListener : public LevelMeterListener {
public:
    void OnAudioLevels(const CBasicTelegram&) override { ++levels; }
    void DetachFromUnit() override { ++detached; }
    int levels = 0;
    int detached = 0;
};

// The services of a unit whose product containers are counting ones.
UnitServices CountingContainerServices()
{
    UnitServices services;
    // The unit calls this while it creates its data model, so it has to be in the services before
    // the unit is constructed.
    services.makeProcessingContainer = [](ProcessingContainerKind kind) {
        return std::make_unique<CountingContainer>(kind);
    };
    return services;
}

TEST(UnitDataModel, AnUnusedSlotHasTheWholeDataModel)
{
    CQx4 unit;
    ASSERT_TRUE(unit.CreateDataModel());

    EXPECT_NE(unit.GetQx4InfoBase(), nullptr);
    ASSERT_NE(unit.GetQx4ConfigBase(), nullptr);
    EXPECT_EQ(unit.GetQx4ConfigBase()->GetTypeId(), 50u);
    EXPECT_NE(unit.GetPhoneBook(), nullptr);
    ASSERT_NE(unit.GetConfigStorage(), nullptr);
    EXPECT_EQ(unit.GetConfigStorage()->GetCount(), 0u);
    EXPECT_NE(unit.GetTtlContainer(), nullptr);
    EXPECT_NE(unit.GetDhdContainer(), nullptr);
    EXPECT_NE(unit.GetEmberContainer(), nullptr);
    // The alarm state works on the unit's own two bases, not on copies, which is why a release has
    // to reset it as well.
    EXPECT_EQ(unit.GetAlarmState().GetInfoBase(), unit.GetInfoBase());
    EXPECT_EQ(unit.GetAlarmState().GetConfigBase(), unit.GetConfigBase());
    for (int line = 0; line < 6; ++line) {
        EXPECT_EQ(unit.GetLines().GetLine(line).GetLineIndex(), line);
        EXPECT_EQ(unit.GetLines().GetLine(line).GetUnit(), &unit);
    }
    EXPECT_FALSE(unit.GetLines().GetLine(6).IsAttached()); // the spare

    // Nothing is connected yet.
    EXPECT_EQ(unit.GetLink(), nullptr);
    // Without a link the interface type reads -1 and the state 0, the same state that a link loss
    // leaves behind.
    EXPECT_EQ(unit.GetInterfaceType(), -1);
    EXPECT_EQ(unit.GetConnectionState(), 0);
    EXPECT_EQ(unit.GetLastRemoteControlCode(), 179u);
    EXPECT_EQ(unit.GetHardwareInformation().GetUnit(), &unit);
    EXPECT_EQ(unit.GetBoardHardwareType(), 50u);
}

TEST(UnitDataModel, ProductContainersComeFromTheGpioFactory)
{
    CQx4 unit(CountingContainerServices());
    unit.CreateDataModel();
    // The cast gives null both for a missing container and for one the factory did not make, so
    // the assertion below has to come before any kind is read.
    const auto* ttl = dynamic_cast<CountingContainer*>(unit.GetTtlContainer());
    const auto* dhd = dynamic_cast<CountingContainer*>(unit.GetDhdContainer());
    const auto* ember = dynamic_cast<CountingContainer*>(unit.GetEmberContainer());
    ASSERT_TRUE(ttl && dhd && ember);
    EXPECT_EQ(ttl->kind, ProcessingContainerKind::Ttl);
    EXPECT_EQ(dhd->kind, ProcessingContainerKind::Dhd);
    EXPECT_EQ(ember->kind, ProcessingContainerKind::EmberPlus);
}

TEST(UnitDataModel, CreatingAgainKeepsEveryPartAndReleaseEmptiesIt)
{
    CQx4 unit;
    unit.CreateDataModel();
    auto* info = unit.GetInfoBase();
    auto* config = unit.GetConfigBase();
    auto* book = unit.GetPhoneBook();
    auto* store = unit.GetConfigStorage();
    auto* ttl = unit.GetTtlContainer();
    // The qualified call skips the product's override and runs the base version on a model that is
    // already filled. Equal pointers afterwards show that it only fills gaps; a rebuilt part would
    // leave earlier holders with a dangling pointer.
    unit.CKplBase::CreateDataModel();
    EXPECT_EQ(unit.GetInfoBase(), info);
    EXPECT_EQ(unit.GetConfigBase(), config);
    EXPECT_EQ(unit.GetPhoneBook(), book);
    EXPECT_EQ(unit.GetConfigStorage(), store);
    EXPECT_EQ(unit.GetTtlContainer(), ttl);

    CountingListener listener;
    unit.AddObserver(listener);
    // The second registration is ignored. Were it kept, the release below would count two
    // detachments instead of one.
    unit.AddObserver(listener); // once only
    // Releasing tells the listeners to detach but leaves them registered, which is why a second
    // release reaches the same listener again.
    unit.ReleaseDataModel();
    EXPECT_EQ(listener.detached, 1);
    EXPECT_EQ(unit.GetInfoBase(), nullptr);
    EXPECT_EQ(unit.GetConfigBase(), nullptr);
    EXPECT_EQ(unit.GetPhoneBook(), nullptr);
    EXPECT_EQ(unit.GetConfigStorage(), nullptr);
    EXPECT_EQ(unit.GetTtlContainer(), nullptr);
    EXPECT_EQ(unit.GetDhdContainer(), nullptr);
    EXPECT_EQ(unit.GetEmberContainer(), nullptr);
    // The alarm model keeps no pointer to the deleted bases.
    EXPECT_EQ(unit.GetAlarmState().GetInfoBase(), nullptr);
    EXPECT_FALSE(unit.GetAlarmState().IsAnySystemAlarmPending(false));

    unit.ReleaseDataModel(); // only the listeners hear of it again
    EXPECT_EQ(listener.detached, 2);

    // The base builds its own kinds of what is missing.
    unit.CKplBase::CreateDataModel();
    EXPECT_NE(unit.GetInfoBase(), nullptr);
    // The base built a general information base, so GetInfoBase finds one while the getter for the
    // product's kind gives null.
    EXPECT_EQ(unit.GetQx4InfoBase(), nullptr);
    // The listener was declared after the unit and so is destroyed before it. Still registered, it
    // would leave the unit with a pointer to a dead object.
    unit.RemoveObserver(listener);
}

TEST(UnitDataModel, ConfigurationFilesByDriveAndExtension)
{
    CKplBase base;
    CQx4 product;
    struct Case {
        const char* drive;
        const char* extension;
        bool base;
        bool product;
    };
    // Letter case does not matter for drive or extension. CFG on drive A counts for both classes,
    // CDM on drive A only for the product, and another drive, another extension or empty strings
    // for neither.
    for (const Case& c : {Case{"A", "CFG", true, true}, Case{"a", "cfg", true, true}, Case{"A", "CDM", false, true},
                          Case{"B", "CFG", false, false}, Case{"A", "CFS", false, false}, Case{"", "", false, false}}) {
        EXPECT_EQ(base.IsConfigFile(c.drive, c.extension), c.base) << c.drive << ':' << c.extension;
        EXPECT_EQ(product.IsConfigFile(c.drive, c.extension), c.product) << c.drive << ':' << c.extension;
    }
}

TEST(UnitDataModel, StoredConfigurationsAreClearedOnLinkLossOnlyByTheBase)
{
    CKplBase base;
    CQx4 product;
    // The cast gives both list entries one pointer type, without which the loop's list has no type
    // to deduce.
    for (CKplBase* unit : {&base, static_cast<CKplBase*>(&product)}) {
        unit->CreateDataModel();
        // True makes the storage create an entry that is not there yet, so each unit holds one
        // before the state update.
        unit->GetConfigStorage()->GetConfig("A:ONE.CFG", true);
        unit->UpdateConnectionState(0);
    }
    EXPECT_EQ(base.GetConfigStorage()->GetCount(), 0u);
    EXPECT_EQ(product.GetConfigStorage()->GetCount(), 1u);
}

// ---- connection state from the synchronisation phases ----

struct StateCase {
    const char* what;
    int phases; // -1 all, -2 factory, 1 only the information base, 9 none
    unsigned software;
    unsigned bootMode;
    unsigned alarms; // first alarm word
    int state;
    bool synchronised;
};

class ConnectionStateTest : public ::testing::TestWithParam<StateCase> {};

// The values go into the information base before any phase is marked, because marking one already
// works out the state. The alarm row, for example, has every phase done, software 50 and alarm
// word 0x4: the state becomes 6 and the unit still counts as synchronised.
TEST_P(ConnectionStateTest, FollowsThePhasesAndTheInformationBase)
{
    const StateCase& c = GetParam();
    CQx4 unit;
    unit.CreateDataModel();
    auto* info = unit.GetQx4InfoBase();
    info->softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(c.software);
    info->bootStatus.GetValue() = static_cast<BootSoftwareStatusType>(c.bootMode);
    info->systemAlarms.GetValue() = c.alarms;
    // The factory set is phases 1 and 3, marked one by one; -1 is passed on as it is and marks
    // all. With 9 nothing is marked.
    if (c.phases == -2) {
        unit.SetSyncPhaseDone(1, true);
        unit.SetSyncPhaseDone(3, true);
    } else if (c.phases != 9) {
        unit.SetSyncPhaseDone(c.phases, true);
    }
    // The 2 is not simply stored: the rows expect 1, 3, 6, 7 or 8 where phases and information
    // base call for it.
    unit.UpdateConnectionState(2);
    EXPECT_EQ(unit.GetConnectionState(), c.state);
    EXPECT_EQ(unit.IsConnectedAndSynchronised(), c.synchronised);
}

// The rows also fix which rule wins. Software 99 gives 8 even when only phase 1 is done, and a
// boot mode gives 3 even over the factory set. Software 0 is not taken as wrong: the state is 1,
// but the unit does not count as synchronised.
INSTANTIATE_TEST_SUITE_P(
    Rules, ConnectionStateTest,
    ::testing::Values(StateCase{"online", -1, 50, 0, 0, 1, true}, StateCase{"online BCR", -1, 57, 0, 0, 1, true},
                      StateCase{"alarm", -1, 50, 0, 0x4, 6, true}, StateCase{"boot mode", -1, 50, 1, 0, 3, true},
                      StateCase{"wrong software", -1, 99, 0, 0, 8, false},
                      StateCase{"software not known yet", -1, 0, 0, 0, 1, false},
                      StateCase{"factory", -2, 50, 0, 0, 7, false}, StateCase{"factory boot", -2, 50, 2, 0, 3, false},
                      StateCase{"information base only", 1, 50, 0, 0, 2, false},
                      StateCase{"wrong software, information base only", 1, 99, 0, 0, 8, false},
                      StateCase{"nothing read", 9, 50, 0, 0, 2, false}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must
        // differ. "online BCR" becomes "online_BCR".
        std::string name = info.param.what;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(UnitConnectionState, PhasesAndTheirFlags)
{
    CQx4 unit;
    unit.CreateDataModel();
    unit.GetQx4InfoBase()->softwareApplication.GetValue() = static_cast<SoftwareApplicationType>(50);
    EXPECT_FALSE(unit.InfoBaseReadEvent().IsSet());

    unit.SetSyncPhaseDone(1, true);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagSyncPhases));
    EXPECT_TRUE(unit.InfoBaseReadEvent().IsSet());
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagConnectionState)); // 0 -> 2

    unit.SetSyncPhaseDone(3, true);
    EXPECT_TRUE(unit.IsSyncPhaseDone(-2));
    EXPECT_TRUE(unit.IsFactorySyncDone());
    EXPECT_FALSE(unit.IsSyncPhaseDone(-1));
    // Phases 0 to 4 make up "all". With 1, 3, 5, 0 and 2 done the answer is still no, and phase 4
    // completes it.
    unit.SetSyncPhaseDone(5, true); // the slot board does not count for "all"
    unit.SetSyncPhaseDone(0, true);
    unit.SetSyncPhaseDone(2, true);
    EXPECT_FALSE(unit.IsSyncPhaseDone(-1));
    unit.SetSyncPhaseDone(4, true);
    EXPECT_TRUE(unit.IsSyncPhaseDone(-1));
    EXPECT_EQ(unit.GetConnectionState(), 1);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagConnectedStateChanged));
    // Numbers outside the phases and the two group codes read as not done.
    EXPECT_FALSE(unit.IsSyncPhaseDone(6));
    EXPECT_FALSE(unit.IsSyncPhaseDone(-3));

    // Clearing every phase takes the state back to 2, not 0: the data is gone, but the link is not
    // reported lost.
    unit.SetSyncPhaseDone(-1, false);
    EXPECT_FALSE(unit.IsSyncPhaseDone(1));
    EXPECT_EQ(unit.GetConnectionState(), 2);
}

TEST(UnitConnectionState, LinkLossForgetsTheInformationBase)
{
    CQx4 unit;
    unit.CreateDataModel();
    unit.SetSyncPhaseDone(-1, true);
    ASSERT_EQ(unit.GetConnectionState(), 1);
    // A mark to be wiped: the entry must read 0 after the loss. The lines flag is cleared next, so
    // that finding it set later can only come from the loss.
    unit.GetQx4InfoBase()->connectionStates.GetValue()[0] = 3;
    unit.GetUpdateObject().SetFlag(kFlagLines, false);

    // The result tells whether the state changed: true from 1 to 0, false for the repeated 0.
    EXPECT_TRUE(unit.UpdateConnectionState(0));
    EXPECT_EQ(unit.GetConnectionState(), 0);
    EXPECT_EQ(unit.GetQx4InfoBase()->connectionStates.GetValue()[0], 0);
    EXPECT_TRUE(unit.GetUpdateObject().IsFlagSet(kFlagLines));
    EXPECT_FALSE(unit.UpdateConnectionState(0));
}

TEST(UnitLines, AnyLineTestsTheLinesOfTheMaskInOrder)
{
    CQx4 unit;
    unit.CreateDataModel();
    std::vector<int> tested;
    // Records each line it is asked about, so the order and the early stop can be checked as well
    // as the answer.
    const auto lineIs = [&](const CLineCallState& line, int wanted) {
        tested.push_back(line.GetLineIndex());
        return line.GetLineIndex() == wanted;
    };
    EXPECT_TRUE(unit.GetLines().AnyLine(lineIs, 3, 0b111111u));
    EXPECT_EQ(tested, (std::vector<int>{0, 1, 2, 3})); // stops at the first hit
    tested.clear();
    EXPECT_FALSE(unit.GetLines().AnyLine(lineIs, 3, 0b110101u));
    EXPECT_EQ(tested, (std::vector<int>{0, 2, 4, 5}));
    tested.clear();
    EXPECT_FALSE(unit.GetLines().AnyLine(lineIs, 6, 0xFFFFFFFFu)); // only lines 0..5
    EXPECT_EQ(tested.size(), 6u);
}

} // namespace
