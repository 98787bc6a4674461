#pragma once
// The unit's stored configurations (presets): a list of items, each a full
// configuration followed by its unit file name (drive A, extension "CFG").
// Names compare exactly (case-sensitive). Lists of names come out in ascending
// order of their UTF-16 code units, as the sorted string list keeps them.
#include "util/sorted_string_list.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What FillComboBox fills: a combo box of the window layer.
class ConfigNameList {
public:
    virtual void ResetContent() = 0;
    virtual void AddString(const std::string& text) = 0;
    // Selects the entry with exactly this text; false when there is none.
    virtual bool SelectString(const std::string& text) = 0;
    virtual int GetCount() const = 0;

protected:
    ~ConfigNameList() = default;
};

// "A:NAME.CFG" -> "NAME": the text between the ':' (or the start) and the
// first '.' after it (or the end).
std::string GetStoredConfigShortName(std::string_view name);

class CBasicConfigStorageClass {
public:
    CBasicConfigStorageClass() = default;
    virtual ~CBasicConfigStorageClass() = default;
    CBasicConfigStorageClass(const CBasicConfigStorageClass&) = delete;
    CBasicConfigStorageClass& operator=(const CBasicConfigStorageClass&) = delete;

    // Removes every item (nothing to remove here).
    virtual void Clear() {}
    // Removes the item of that name; true when one was removed.
    virtual bool Remove(const std::string&) { return false; }
    // Clears the list, then adds each item's name (whole, or its short name)
    // in ascending order; true when the list is not empty.
    virtual bool ListNames(CSortedStringList& list, bool fullNames) const
    {
        (void)fullNames;
        list.RemoveAll();
        return false;
    }
    // Renames the first item called oldName; true when found.
    virtual bool Rename(const std::string&, const std::string&) { return false; }
    // Resets the box, adds the short names in ascending order and selects the
    // given text when there is one; true when the box holds at least one entry.
    virtual bool FillComboBox(ConfigNameList& combo, const std::string* selection) const
    {
        combo.ResetContent();
        if (selection != nullptr)
            combo.SelectString(*selection);
        return combo.GetCount() > 0;
    }
};

// Config must be constructible from a configuration id and copy-assignable.
template <class Config>
class CConfigStorage : public CBasicConfigStorageClass {
public:
    // The configuration id new items are built with.
    static constexpr std::uint32_t kConfigurationId = 50;

    void Clear() override { m_items.clear(); }

    // When an item of that name exists: false with keepExisting, otherwise the
    // configuration is copied into it. Otherwise a copy is appended. True
    // unless kept or out of memory.
    bool Store(const std::string& name, const Config& config, bool keepExisting)
    {
        if (Config* existing = Find(name)) {
            if (keepExisting)
                return false;
            *existing = config;
            return true;
        }
        Config* added = Append(name);
        if (added == nullptr)
            return false;
        *added = config;
        return true;
    }

    bool Remove(const std::string& name) override
    {
        const auto it =
            std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item->name == name; });
        if (it == m_items.end())
            return false;
        m_items.erase(it);
        return true;
    }

    bool ListNames(CSortedStringList& list, bool fullNames) const override
    {
        list.RemoveAll();
        for (const auto& item : m_items)
            list.AddSorted(fullNames ? item->name : GetStoredConfigShortName(item->name));
        return !list.IsEmpty();
    }

    bool Rename(const std::string& oldName, const std::string& newName) override
    {
        for (auto& item : m_items) {
            if (item->name == oldName) {
                item->name = newName;
                return true;
            }
        }
        return false;
    }

    bool FillComboBox(ConfigNameList& combo, const std::string* selection) const override
    {
        combo.ResetContent();
        CSortedStringList names;
        ListNames(names, false);
        for (const std::string& name : names)
            combo.AddString(name);
        if (selection != nullptr && !selection->empty())
            combo.SelectString(*selection);
        return combo.GetCount() > 0;
    }

    // The item of exactly that name; with create, a new empty configuration is
    // appended under the name when there is none. Null when missing (or out of memory).
    Config* GetConfig(const std::string& name, bool create)
    {
        if (Config* existing = Find(name))
            return existing;
        return create ? Append(name) : nullptr;
    }

    // Keeps a configuration image under the name once it loads without error
    // into `check` (a model the caller reuses; it is first set back to a new
    // item's state). The item's own model is built from the image when GetConfig
    // first asks for it: a unit that lists its presets while it links up does
    // not build and fill a whole model for each at once. An item of that name
    // whose model exists loads the image itself. `result` is LoadImage's; on an
    // error the name holds nothing afterwards. False when out of memory.
    bool StoreImage(const std::string& name, std::span<const std::uint8_t> image, Config& check, int& result)
    {
        return StoreCheckedImage(name, image, result, [&]() -> std::optional<int> { return CheckImage(check, image); });
    }

    // StoreImage with the check left to the caller: `check()` gives what
    // CheckImage gives for the image, or nothing when it cannot be made (out of
    // memory). It is asked only when no model of that name exists.
    template <std::invocable Check>
    bool StoreCheckedImage(const std::string& name, std::span<const std::uint8_t> image, int& result, Check check)
    {
        Item* item = FindItem(name);
        if (item != nullptr && item->config) {
            std::uint32_t consumed = 0;
            result = item->config->LoadImage(image, consumed, nullptr);
        } else if (const std::optional<int> checked = check()) {
            result = *checked;
        } else {
            return false;
        }
        if (result < 0) {
            Remove(name);
            return true;
        }
        if (item != nullptr && item->config)
            return true;
        try {
            if (item == nullptr && (item = AppendItem(name)) == nullptr)
                return false;
            item->image.assign(image.begin(), image.end());
        } catch (const std::bad_alloc&) {
            Remove(name);
            return false;
        }
        return true;
    }

    // LoadImage's result for the image on `model` set back to a new item's state.
    static int CheckImage(Config& model, std::span<const std::uint8_t> image)
    {
        std::uint32_t consumed = 0;
        model.SetTypeId(kConfigurationId);
        model.ResetAll();
        return model.LoadImage(image, consumed, nullptr);
    }

    std::size_t GetCount() const { return m_items.size(); }

private:
    struct Item {
        std::unique_ptr<Config> config;  // built on first use
        std::vector<std::uint8_t> image; // loaded into the model when it is built
        std::string name;
    };

    Item* FindItem(const std::string& name)
    {
        for (auto& item : m_items)
            if (item->name == name)
                return item.get();
        return nullptr;
    }

    Config* Find(const std::string& name)
    {
        Item* item = FindItem(name);
        return item != nullptr ? Built(*item) : nullptr;
    }

    // The item's model, built and loaded from the kept image on first use
    // (the image loaded without error when it was stored); null when out of memory.
    static Config* Built(Item& item)
    {
        if (item.config)
            return item.config.get();
        item.config.reset(new (std::nothrow) Config(kConfigurationId));
        if (!item.config)
            return nullptr;
        if constexpr (requires(Config & c, std::span<const std::uint8_t> b, std::uint32_t & n) {
                          c.LoadImage(b, n, nullptr);
                      }) {
            std::uint32_t consumed = 0;
            if (!item.image.empty())
                item.config->LoadImage(item.image, consumed, nullptr);
        }
        std::vector<std::uint8_t>().swap(item.image);
        return item.config.get();
    }

    Item* AppendItem(const std::string& name)
    {
        std::unique_ptr<Item> item(new (std::nothrow) Item);
        if (!item)
            return nullptr;
        item->name = name;
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }

    Config* Append(const std::string& name)
    {
        Item* item = AppendItem(name);
        if (item == nullptr)
            return nullptr;
        if (Config* built = Built(*item))
            return built;
        m_items.pop_back();
        return nullptr;
    }

    std::vector<std::unique_ptr<Item>> m_items;
};
