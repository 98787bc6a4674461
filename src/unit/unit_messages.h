#pragma once
// The unit's message history: every message the unit object has for the user
// goes through it. This base records each message with its time and answers
// with the default answer of its box type, as a history does for a unit whose
// tile is not selected; the window layer's history derives from it and shows
// the styled message box while the tile is selected.
#include "platform/window.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Box types (low nibble: buttons; 0x10 / 0x20 / 0x30 / 0x40: stop, question,
// warning, information icon).
inline constexpr unsigned kMessageBoxOk = 0x00;
inline constexpr unsigned kMessageBoxIconStop = 0x10;
inline constexpr unsigned kMessageBoxIconWarning = 0x30;
inline constexpr unsigned kMessageBoxIconInformation = 0x40;

// COLORREF values (0x00BBGGRR).
inline constexpr std::uint32_t kMessageTextWhite = 0xFFFFFF;
inline constexpr std::uint32_t kMessageBackgroundRed = 0x0000FF;
inline constexpr std::uint32_t kMessageBackgroundGreen = 0x006400;

struct UnitMessage {
    std::string text;
    std::string caption; // empty: the application title
    unsigned boxType = kMessageBoxOk;
    platform::WindowHandle parent;
    std::uint32_t textColour = kMessageTextWhite;
    std::uint32_t backgroundColour = kMessageBackgroundRed;
};

class UnitMessageHistory {
public:
    struct Entry {
        std::chrono::system_clock::time_point time;
        std::string caption;
        std::string text;
    };

    UnitMessageHistory() = default;
    virtual ~UnitMessageHistory() = default;
    UnitMessageHistory(const UnitMessageHistory&) = delete;
    UnitMessageHistory& operator=(const UnitMessageHistory&) = delete;

    // Records the message; returns the button id of the answer.
    virtual int ShowMessage(const UnitMessage& message);

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    // Shows the history to the operator ("Extras"); a history without a window has nothing to show.
    virtual void ShowHistoryWindow() {}

    // While set (the unit's tile is not selected) a history that shows boxes
    // answers every message with its default answer instead.
    void SetPopUpsSuppressed(bool suppressed) { m_suppressPopUps = suppressed; }
    bool ArePopUpsSuppressed() const { return m_suppressPopUps; }

    // The answer of a box nobody sees: Cancel (2) for OK/Cancel and
    // Retry/Cancel, Abort (3) for Abort/Retry/Ignore, No (7) for Yes/No and
    // Yes/No/Cancel, OK (1) otherwise.
    static int DefaultAnswer(unsigned boxType);

protected:
    // Appends the message with the current time; the new entry.
    const Entry& Record(const UnitMessage& message);

private:
    std::vector<Entry> m_entries;
    bool m_suppressPopUps = false;
};
