// The registry of the windows and listeners that follow a unit, on its own and
// on a unit: who is told, in which order, and what an observer may do while
// it is told.
#include "synchronisation_test_support.h"

#include "link/tcp_interface.h"
#include "unit/unit_observers.h"
#include "unit/unit_window_interfaces.h"
#include "unit/unit_window_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace unittest;

namespace {

// Writes its name into the shared journal when told of a SIP state change,
// then runs what the case asks of it.
class JournalObserver : public UnitObserver {
public:
    // The journal is held by reference and written to even by the destructor, so it has to be
    // declared before the observers that use it.
    JournalObserver(std::string name, std::vector<std::string>& journal) : m_name(std::move(name)), m_journal(journal)
    {
    }
    // The "~" entry is how the ownership cases below see that, and when, the registry deleted an
    // adopted observer.
    ~JournalObserver() override { m_journal.push_back("~" + m_name); }
    void OnSipStateChanged() override
    {
        // The name goes in before whenTold runs, so the journal shows that this observer was told
        // even if the callback then removes it or destroys the registry.
        m_journal.push_back(m_name);
        if (whenTold)
            whenTold();
    }
    std::function<void()> whenTold;

private:
    std::string m_name;
    std::vector<std::string>& m_journal;
};

const auto kTellSip = [](UnitObserver& observer) {
    observer.OnSipStateChanged();
};

struct RegistryCase {
    // Used as the suffix of the test's name, which GoogleTest requires to be unique and made of
    // letters, digits and underscores only.
    const char* what;
    // Registers a and b and arranges what they do when told.
    void (*arrange)(UnitObservers&, JournalObserver& a, JournalObserver& b);
    std::vector<std::string> journal; // after one round of telling
};

class RegistryTest : public ::testing::TestWithParam<RegistryCase> {};

// Runs one round of telling per case. The flag stays alive throughout, so TellAll has to report
// true whatever the observers remove meanwhile.
TEST_P(RegistryTest, TellsWhoIsRegistered)
{
    const RegistryCase& c = GetParam();
    std::vector<std::string> journal;
    UnitObservers observers;
    const auto alive = std::make_shared<const bool>(true);
    JournalObserver a("a", journal);
    JournalObserver b("b", journal);
    c.arrange(observers, a, b);
    EXPECT_TRUE(observers.TellAll(alive, kTellSip));
    // Compared while a and b still exist, because their destructors add "~b" and "~a" to the same
    // journal.
    EXPECT_EQ(journal, c.journal);
    // The registry is declared before a and b and so outlives them; they are taken out before they
    // are destroyed. Some cases have already removed one, or never added it, so Remove must also
    // accept an observer that is not registered.
    observers.Remove(a);
    observers.Remove(b);
    journal.clear();
}

INSTANTIATE_TEST_SUITE_P(Cases, RegistryTest,
                         ::testing::Values(RegistryCase{"in_order_of_registration",
                                                        [](UnitObservers& o, JournalObserver& a, JournalObserver& b) {
                                                            // b goes in first, so the expected "b", "a" cannot
                                                            // come from sorting by name or from the order in
                                                            // which the objects were built.
                                                            o.Add(b);
                                                            o.Add(a);
                                                        },
                                                        {"b", "a"}},
                                           RegistryCase{"once_however_often_added",
                                                        [](UnitObservers& o, JournalObserver& a, JournalObserver&) {
                                                            o.Add(a);
                                                            o.Add(a);
                                                        },
                                                        {"a"}},
                                           RegistryCase{"not_after_removal",
                                                        [](UnitObservers& o, JournalObserver& a, JournalObserver& b) {
                                                            o.Add(a);
                                                            o.Add(b);
                                                            o.Remove(a);
                                                        },
                                                        {"b"}},
                                           // One that is removed while another is told is not told any more.
                                           RegistryCase{"removed_while_others_are_told",
                                                        [](UnitObservers& o, JournalObserver& a, JournalObserver& b) {
                                                            o.Add(a);
                                                            o.Add(b);
                                                            // This runs after arrange has returned. The captures
                                                            // stay valid because o and b refer to objects in the
                                                            // test body, which last beyond TellAll.
                                                            a.whenTold = [&o, &b] {
                                                                o.Remove(b);
                                                            };
                                                        },
                                                        {"a"}},
                                           // One may remove itself while it is told; the others are still told.
                                           RegistryCase{"removing_itself",
                                                        [](UnitObservers& o, JournalObserver& a, JournalObserver& b) {
                                                            o.Add(a);
                                                            o.Add(b);
                                                            // a writes its name, then leaves the list during the
                                                            // walk. A plain walk by index would go wrong here:
                                                            // with a erased from place 0, b moves there and the
                                                            // step to place 1 misses it.
                                                            a.whenTold = [&o, &a] {
                                                                o.Remove(a);
                                                            };
                                                        },
                                                        {"a", "b"}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(UnitObserversTest, AdoptedObserversAreOwnedUntilReleased)
{
    std::vector<std::string> journal;
    UnitObservers observers;
    const auto alive = std::make_shared<const bool>(true);
    auto first = std::make_unique<JournalObserver>("first", journal);
    // Adopt takes the unique_ptr and leaves it empty, so the address is kept for the comparison
    // and for Remove. It must not be used once Remove has deleted the object.
    JournalObserver* const firstSeen = first.get();
    observers.Adopt(std::move(first));
    observers.Adopt(std::make_unique<JournalObserver>("second", journal));
    // Both adopted observers have this type; the one adopted earlier is found.
    EXPECT_EQ(observers.FindAdopted<JournalObserver>(), firstSeen);
    observers.TellAll(alive, kTellSip);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));

    // Removing an adopted one deletes it.
    observers.Remove(*firstSeen);
    EXPECT_EQ(journal.back(), "~first");
    observers.ReleaseAdopted();
    EXPECT_EQ(journal.back(), "~second");
    EXPECT_EQ(observers.FindAdopted<JournalObserver>(), nullptr);
    // Drops the names and "~" entries so far, so that the check for an empty journal covers only
    // the round after the release.
    journal.clear();
    observers.TellAll(alive, kTellSip);
    EXPECT_TRUE(journal.empty());
}

TEST(UnitObserversTest, TellingStopsWhenTheUnitGoes)
{
    std::vector<std::string> journal;
    // Held by pointer so that an observer can destroy the registry in the middle of a round.
    auto observers = std::make_unique<UnitObservers>();
    auto alive = std::make_shared<const bool>(true);
    JournalObserver a("a", journal);
    JournalObserver b("b", journal);
    observers->Add(a);
    observers->Add(b);
    // The first observer destroys the unit, and with it the registry.
    a.whenTold = [&] {
        // The flag goes before the registry, and TellAll must notice that when the callback
        // returns: it stops without touching the registry again, so b is not told, and returns
        // false. The callback itself lives in a, not in the registry, so it survives the reset.
        alive.reset();
        observers.reset();
    };
    EXPECT_FALSE(observers->TellAll(alive, kTellSip));
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST(UnitObserversTest, TheFirstObserverOfferingLinkWindowsServesTheLink)
{
    struct Windows : UnitLinkWindows {
        std::unique_ptr<NoConnectionWindow> CreateNoConnectionWindow(platform::WindowHandle) override
        {
            return nullptr;
        }
        void ShowConnectingBox(const std::string&, platform::WindowHandle) override {}
        void HideConnectingBox() override {}
    };
    std::vector<std::string> journal;
    UnitObservers observers;
    JournalObserver plain("plain", journal);
    Windows first;
    Windows second;
    EXPECT_EQ(observers.FindLinkWindows(), nullptr);
    // plain is registered first but is no UnitLinkWindows, so the search has to pass over it and
    // stop at first.
    observers.Add(plain);
    observers.Add(first);
    observers.Add(second);
    EXPECT_EQ(observers.FindLinkWindows(), &first);
    EXPECT_EQ(observers.FindAudioStreamingClient(), nullptr);
}

// ---- on a unit ----

TEST(UnitObserversTest, LevelMetersDetachWhenTheUnitGoes)
{
    // Declared outside the unit's scope, so the count can still be read after the unit has gone.
    // The meter is never removed by hand; the one detach comes from the unit's destruction.
    struct Meter : LevelMeterListener {
        void OnAudioLevels(const CBasicTelegram&) override {}
        void DetachFromUnit() override { ++detached; }
        int detached = 0;
    } meter;
    {
        CQx4 unit;
        unit.CreateDataModel();
        unit.AddObserver(meter);
    }
    EXPECT_EQ(meter.detached, 1);
}

TEST(UnitObserversTest, TheFirmwareDialogHearsHowAFirmwareWriteEnded)
{
    ControlledSync s;
    s.MakeFiles();
    RecordingWindow dialog;
    FirmwareNoticePoster poster(dialog.Handle());
    s.unit.AddObserver(poster);
    s.LinkUp();
    ASSERT_EQ(s.unit.GetConnectionState(), CKplBase::kStateOnline);

    const std::vector<std::uint8_t> firmware(300, 0x5A);
    // Zero only means that the write was accepted. Its outcome reaches the dialog later as a
    // posted window message, after the exchange and once messages are pumped.
    ASSERT_EQ(s.unit.WriteUnitFile("C:QX4.SSW", 0, false, firmware.data(), firmware.size()), 0);
    s.Exchange();
    ASSERT_TRUE(PumpUntil([&] { return !dialog.commands.empty(); }));
    ASSERT_EQ(dialog.commands.size(), 1u);
    EXPECT_EQ(dialog.commands[0].first, kFirmwareDownloadMessage);
    EXPECT_EQ(UnpackWindowMessage(dialog.commands[0].second).first, 1u); // written
    // Another file's write is not the dialog's business.
    ASSERT_EQ(s.unit.WriteUnitFile("C:NOTES.TXT", 0, false, firmware.data(), firmware.size()), 0);
    s.Exchange();
    // There is no event to wait for when nothing should arrive, so messages are pumped for a short
    // while to let a wrongly posted notice show up; the count must stay at 1.
    PumpBriefly();
    EXPECT_EQ(dialog.commands.size(), 1u);
    // poster is declared after s and is destroyed first, so it is taken off the unit while both
    // still exist.
    s.unit.RemoveObserver(poster);
}

} // namespace
