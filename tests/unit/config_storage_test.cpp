// The unit's stored configurations (presets).
#include "registers/qx4_config_base.h"
#include "unit/config_storage.h"
#include "unit/preset_image_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A configuration as small as the store needs: an id and a value.
struct SmallConfig {
    // The store builds new entries from an id alone, so a configuration type needs this
    // constructor; the implicit copy is enough for storing.
    explicit SmallConfig(std::uint32_t id) : typeId(id) {}
    std::uint32_t typeId;
    int value = 0;
};

// A combo box that keeps its entries and selection.
class Combo : public ConfigNameList {
public:
    void ResetContent() override
    {
        items.clear();
        selected = -1;
    }
    void AddString(const std::string& text) override { items.push_back(text); }
    // Takes the first exact match; without one the selection stays as it was, so a caller that
    // wants none has to reset first.
    bool SelectString(const std::string& text) override
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i] == text) {
                selected = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }
    int GetCount() const override { return static_cast<int>(items.size()); }

    // Starts with an entry and a selection so that a fill that forgot to reset the box would be
    // noticed.
    std::vector<std::string> items{"left over"};
    int selected = 0;
};

std::vector<std::string> Names(const CBasicConfigStorageClass& store, bool full)
{
    CSortedStringList list;
    // The entry put in beforehand must not come back: ListNames has to empty the list itself, even
    // when the store holds nothing.
    list.AddTail("left over");
    store.ListNames(list, full);
    return {list.begin(), list.end()};
}

TEST(ConfigStorage, StoreCopiesKeepsOrAppends)
{
    CConfigStorage<SmallConfig> store;
    SmallConfig config(57);
    config.value = 1;
    // With true as last argument an existing entry wins and Store returns false; with false its
    // contents are overwritten. Either way the name stays single, so the count below is still 1.
    EXPECT_TRUE(store.Store("A:ONE.CFG", config, true));
    config.value = 2;
    EXPECT_FALSE(store.Store("A:ONE.CFG", config, true)); // kept
    EXPECT_EQ(store.GetConfig("A:ONE.CFG", false)->value, 1);
    EXPECT_TRUE(store.Store("A:ONE.CFG", config, false)); // copied into it
    EXPECT_EQ(store.GetConfig("A:ONE.CFG", false)->value, 2);
    EXPECT_EQ(store.GetConfig("A:ONE.CFG", false)->typeId, 57u);
    EXPECT_EQ(store.GetCount(), 1u);

    // Names compare exactly; create appends an empty configuration of id 50.
    EXPECT_EQ(store.GetConfig("a:one.cfg", false), nullptr);
    SmallConfig* created = store.GetConfig("a:one.cfg", true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->typeId, 50u);
    EXPECT_EQ(created->value, 0);
    // Asking to create a name that exists returns the same object and leaves its contents alone.
    EXPECT_EQ(store.GetConfig("a:one.cfg", true), created);
    EXPECT_EQ(store.GetCount(), 2u);

    EXPECT_TRUE(store.Remove("A:ONE.CFG"));
    EXPECT_FALSE(store.Remove("A:ONE.CFG"));
    EXPECT_EQ(store.GetCount(), 1u);
    store.Clear();
    EXPECT_EQ(store.GetCount(), 0u);
}

TEST(ConfigStorage, NamesAreListedSortedWholeOrShort)
{
    CConfigStorage<SmallConfig> store;
    // Added out of order on purpose. Sorting is by character code, so capitals come before small
    // letters and Zulu stands before beta.
    for (const char* name : {"A:beta.CFG", "A:Alpha.CFG", "A:Zulu.CFG", "A:NODOT", "NOCOLON.CFG"})
        store.GetConfig(name, true);
    EXPECT_EQ(Names(store, true),
              (std::vector<std::string>{"A:Alpha.CFG", "A:NODOT", "A:Zulu.CFG", "A:beta.CFG", "NOCOLON.CFG"}));
    // The short names are sorted anew, not taken in the order of the whole ones: NOCOLON.CFG was
    // last behind the A: prefixes and is now second.
    EXPECT_EQ(Names(store, false), (std::vector<std::string>{"Alpha", "NOCOLON", "NODOT", "Zulu", "beta"}));

    EXPECT_TRUE(store.Rename("A:Zulu.CFG", "A:Yankee.CFG"));
    // The first rename took the old name away, so there is nothing left to rename.
    EXPECT_FALSE(store.Rename("A:Zulu.CFG", "A:X.CFG"));
    EXPECT_NE(store.GetConfig("A:Yankee.CFG", false), nullptr);

    CConfigStorage<SmallConfig> empty;
    EXPECT_TRUE(Names(empty, true).empty());
    CSortedStringList list;
    EXPECT_FALSE(empty.ListNames(list, true));
}

TEST(ConfigStorage, ComboBoxGetsTheShortNamesAndTheSelection)
{
    CConfigStorage<SmallConfig> store;
    store.GetConfig("A:STUDIO2.CFG", true);
    store.GetConfig("A:STUDIO1.CFG", true);
    Combo combo;
    const std::string selection = "STUDIO2";
    EXPECT_TRUE(store.FillComboBox(combo, &selection));
    EXPECT_EQ(combo.items, (std::vector<std::string>{"STUDIO1", "STUDIO2"}));
    // The selection is looked up among the sorted short names, so STUDIO2 is at index 1 although
    // it was added first.
    EXPECT_EQ(combo.selected, 1);
    EXPECT_TRUE(store.FillComboBox(combo, nullptr));
    // The box is reset on every fill, so without a selection the earlier one is gone.
    EXPECT_EQ(combo.selected, -1);

    CConfigStorage<SmallConfig> empty;
    // An empty store returns false but still empties the box.
    EXPECT_FALSE(empty.FillComboBox(combo, &selection));
    EXPECT_TRUE(combo.items.empty());
}

TEST(ConfigStorage, ProductConfigurationsAreCopiedWhole)
{
    CConfigStorage<CQx4ConfigBase> store;
    CQx4ConfigBase config(57);
    config.unitName.GetValue() = "Studio A";
    ASSERT_TRUE(store.Store("A:STUDIO.CFG", config, false));
    CQx4ConfigBase* stored = store.GetConfig("A:STUDIO.CFG", false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->unitName.GetValue(), "Studio A");
    // The id travels with the copy: 57 replaces the 50 that a created entry would have.
    EXPECT_EQ(stored->GetTypeId(), 57u);
    EXPECT_EQ(store.GetConfig("A:NEW.CFG", true)->GetTypeId(), 50u);
}

std::vector<std::uint8_t> ImageOf(const CQx4ConfigBase& config)
{
    // The buffer is sized before writing and then trimmed to the bytes written, so images can be
    // compared byte for byte. A failed write is reported without ending the test.
    std::vector<std::uint8_t> image(config.GetImageSize(CConfigBaseType::kAllGroups));
    std::uint32_t written = 0;
    EXPECT_EQ(config.WriteImage(image, CConfigBaseType::kAllGroups, written), kImageOk);
    image.resize(written);
    return image;
}

// A kept image gives the model a fresh one would get from LoadImage, whatever
// images the shared check model saw before; an image that fails leaves nothing
// under its name.
TEST(ConfigStorage, KeptImagesLoadAsIntoAFreshModel)
{
    CQx4ConfigBase morning(CConfigStorage<CQx4ConfigBase>::kConfigurationId);
    morning.unitName.GetValue() = "Morning";
    morning.headroom.GetValue() = 3;
    const std::vector<std::uint8_t> morningImage = ImageOf(morning);
    CQx4ConfigBase evening(CConfigStorage<CQx4ConfigBase>::kConfigurationId);
    evening.unitName.GetValue() = "Evening";
    const std::vector<std::uint8_t> eveningImage = ImageOf(evening);
    std::vector<std::uint8_t> badHeader = eveningImage;
    // A damaged header and an image cut to ten bytes stand for the images that loading refuses.
    badHeader[0] = 0x7F;
    const std::vector<std::uint8_t> cutShort(morningImage.begin(), morningImage.begin() + 10);

    struct Case {
        const char* name;
        // Holds a reference, so the image vectors must outlive the table.
        const std::vector<std::uint8_t>& image;
    };
    const Case cases[] = {{"A:MORNING.CFG", morningImage},
                          {"A:EVENING.CFG", eveningImage},
                          {"A:BAD.CFG", badHeader},
                          {"A:CUT.CFG", cutShort}};
    CConfigStorage<CQx4ConfigBase> store;
    ASSERT_NE(store.GetConfig("A:CUT.CFG", true), nullptr); // an older preset of that name goes
    // This one model checks all the images in turn. Its other id and name would show up in the
    // comparisons if anything of it, or of an earlier image, leaked into a preset.
    CQx4ConfigBase check(57);
    check.unitName.GetValue() = "left over";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The yardstick: a new model loads the same image, and both its result and its contents
        // are what the store must match.
        CQx4ConfigBase fresh(CConfigStorage<CQx4ConfigBase>::kConfigurationId);
        std::uint32_t consumed = 0;
        const int expected = fresh.LoadImage(c.image, consumed, nullptr);
        int result = 1;
        // The return value is true even for a damaged image; whether the image loads is told by
        // result, where a negative value is a failure.
        ASSERT_TRUE(store.StoreImage(c.name, c.image, check, result));
        EXPECT_EQ(result, expected);
        const CQx4ConfigBase* kept = store.GetConfig(c.name, false);
        if (expected < 0) {
            EXPECT_EQ(kept, nullptr);
            continue;
        }
        ASSERT_NE(kept, nullptr);
        // Writing both models out again compares all they would save, without naming single
        // fields.
        EXPECT_EQ(ImageOf(*kept), ImageOf(fresh));
        EXPECT_EQ(kept->GetTypeId(), fresh.GetTypeId());
    }
    EXPECT_EQ(store.GetConfig("A:MORNING.CFG", false)->unitName.GetValue(), "Morning");
    // Morning's headroom was set to 3 and evening's left at its default, so a value carried over
    // between images would show here.
    EXPECT_EQ(store.GetConfig("A:EVENING.CFG", false)->headroom.GetValue(), evening.headroom.GetValue());
    EXPECT_EQ(Names(store, true), (std::vector<std::string>{"A:EVENING.CFG", "A:MORNING.CFG"}));

    // A model in use takes a newer image of its preset itself.
    CQx4ConfigBase* inUse = store.GetConfig("A:MORNING.CFG", false);
    int result = 1;
    ASSERT_TRUE(store.StoreImage("A:MORNING.CFG", eveningImage, check, result));
    EXPECT_EQ(result, kImageOk);
    // The same address as before: the image is loaded into the existing model, so pointers held
    // elsewhere stay valid and see the new name.
    EXPECT_EQ(store.GetConfig("A:MORNING.CFG", false), inUse);
    EXPECT_EQ(inUse->unitName.GetValue(), "Evening");
}

// The presets' check answers an image it checked before without loading it
// again, and what it answers is what loading would give; a changed byte is a
// new image. It keeps a bounded number of answers.
TEST(ConfigStorage, PresetCheckAnswersAnImageItCheckedBefore)
{
    CQx4ConfigBase preset(CConfigStorage<CQx4ConfigBase>::kConfigurationId);
    preset.unitName.GetValue() = "Studio";
    const std::vector<std::uint8_t> good = ImageOf(preset);
    std::vector<std::uint8_t> renamed = good;
    std::vector<std::uint8_t> badHeader = good;
    badHeader[0] = 0x7F;
    const std::vector<std::uint8_t> cutShort(good.begin(), good.begin() + 10);
    ASSERT_GT(good.size(), 20u);
    // One flipped bit at the same length, so the check has to tell images apart by content and not
    // by size.
    renamed.back() ^= 1;

    PresetImageCheck check;
    const std::vector<std::uint8_t>* images[] = {&good, &badHeader, &cutShort, &renamed};
    // The second round must give the same answers, failures included, while the load count stays
    // at four.
    for (int round = 0; round < 2; ++round) {
        for (const auto* image : images) {
            CQx4ConfigBase fresh(57);
            const int expected = CConfigStorage<CQx4ConfigBase>::CheckImage(fresh, *image);
            EXPECT_EQ(check.Check(*image), expected) << round;
        }
        // Every image was loaded in the first round, none in the second.
        EXPECT_EQ(check.GetLoadCount(), std::size(images)) << round;
    }

    // Past its bound the oldest answers go and their images are loaded again.
    for (std::size_t k = 0; k < PresetImageCheck::kKeptImages; ++k) {
        // The index goes in as two bytes to make every image different: k = 258 appends 2, 1,
        // where one byte would repeat after 256 images.
        std::vector<std::uint8_t> other = good;
        other.push_back(static_cast<std::uint8_t>(k));
        other.push_back(static_cast<std::uint8_t>(k >> 8));
        check.Check(other);
    }
    const std::size_t loads = check.GetLoadCount();
    check.Check(good);
    // One more load shows that the answer for this image had been dropped.
    EXPECT_EQ(check.GetLoadCount(), loads + 1);

    // The store asks the check only for a name without a model of its own.
    CConfigStorage<CQx4ConfigBase> store;
    ASSERT_NE(store.GetConfig("A:STUDIO.CFG", true), nullptr);
    int asked = 0;
    int result = 1;
    // Counts how often the store asks. The first name has a model, which takes the image itself;
    // the second has none, so the check is asked once.
    const auto counted = [&]() -> std::optional<int> {
        ++asked;
        return check.Check(good);
    };
    ASSERT_TRUE(store.StoreCheckedImage("A:STUDIO.CFG", good, result, counted));
    ASSERT_TRUE(store.StoreCheckedImage("A:OTHER.CFG", good, result, counted));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(result, kImageOk);
    EXPECT_EQ(store.GetConfig("A:STUDIO.CFG", false)->unitName.GetValue(), "Studio");
    EXPECT_EQ(store.GetConfig("A:OTHER.CFG", false)->unitName.GetValue(), "Studio");
    // A check that cannot be made stores nothing.
    EXPECT_FALSE(store.StoreCheckedImage("A:NONE.CFG", good, result, [] { return std::optional<int>(); }));
    EXPECT_EQ(store.GetConfig("A:NONE.CFG", false), nullptr);
}

// The short name is what stands between the drive prefix and the first dot, so PRE.SET.CFG gives
// PRE. Either mark may be missing, and the result may be empty.
TEST(ConfigStorage, ShortNames)
{
    EXPECT_EQ(GetStoredConfigShortName("A:PRESET.CFG"), "PRESET");
    EXPECT_EQ(GetStoredConfigShortName("A:PRE.SET.CFG"), "PRE");
    EXPECT_EQ(GetStoredConfigShortName("A:PRESET"), "PRESET");
    EXPECT_EQ(GetStoredConfigShortName("PRESET.CFG"), "PRESET");
    EXPECT_EQ(GetStoredConfigShortName("A:.CFG"), "");
    EXPECT_EQ(GetStoredConfigShortName(""), "");
}

} // namespace
