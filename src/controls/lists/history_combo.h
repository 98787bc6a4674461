#pragma once
// CHistoryCombo: a completing combo that keeps the most recently entered texts,
// newest first, at most maxItems (20). Each item's data is its age: 0 for the
// newest, counting up. The service console's command line uses it.
#include "controls/lists/combo_completion.h"

#include <cstdint>
#include <string_view>

class CHistoryCombo : public CComboCompletion {
public:
    static constexpr std::uint8_t kDefaultMaxItems = 20;

    explicit CHistoryCombo(QWidget* parent = nullptr);

    // A new text (compared without case) goes to the top and everything else
    // ages; once the list is full the oldest goes. A text already there moves to
    // the top, in its listed spelling, and nothing is removed. Empty texts are
    // ignored; the edit text stays as it is.
    void AddToHistory(std::string_view text);

    std::uint8_t GetMaxItems() const { return m_maxItems; }
    void SetMaxItems(std::uint8_t maxItems) { m_maxItems = maxItems; }
    int AgeOf(int index) const;

private:
    void SetAge(int index, int age);

    std::uint8_t m_maxItems = kDefaultMaxItems;
};
