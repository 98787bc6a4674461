#pragma once
// The per-line call state of a unit: one CLineCallState for each of the six
// lines and a spare, held by the unit object's CLineCallStateSet. The set
// refreshes the lines whenever line or caller data changed (change flag 26)
// and the unit is connected and synchronised.
//
// The line objects here carry their attachment (line index, unit); the call
// tracking itself (caller look-up, timing, history) is the call-state model's
// and extends CLineCallState::Update.
#include <array>
#include <cstdint>

class CKplBase;

class CLineCallState {
public:
    static constexpr int kNoLine = -1;

    // Sets the line index and the unit, when the unit builds its data model.
    void Attach(int line, CKplBase* unit);
    int GetLineIndex() const { return m_line; }
    CKplBase* GetUnit() const { return m_unit; }
    bool IsAttached() const { return m_line >= 0 && m_line <= 5 && m_unit != nullptr; }

    // The state update of one line: nothing for a line above 5; while the unit
    // is not connected and synchronised the first-update mark is cleared.
    void Update();
    // Set by the first update after the unit became connected and synchronised.
    bool IsFirstUpdateDone() const { return m_firstUpdateDone; }

private:
    int m_line = kNoLine;
    CKplBase* m_unit = nullptr;
    bool m_firstUpdateDone = false;
};

class CLineCallStateSet {
public:
    static constexpr int kLineCount = 6;

    // Gives the set its unit and attaches each of the six lines (index, unit).
    void Attach(CKplBase* unit);
    CKplBase* GetUnit() const { return m_unit; }

    // The lines' refresh: false, and nothing done, while the unit is not
    // connected and synchronised; otherwise every line's Update, true.
    bool Update();
    // How many refreshes ran the lines.
    unsigned GetRefreshCount() const { return m_refreshes; }

    // Line n (0..5); the spare for any other n.
    CLineCallState& GetLine(int n);
    const CLineCallState& GetLine(int n) const;

    // True when predicate(line, value) holds for a line 0..5 whose bit is set in
    // the mask; lines are tested in order, stopping at the first hit.
    template <class Predicate, class Value>
    bool AnyLine(Predicate predicate, const Value& value, std::uint32_t lineMask) const
    {
        for (int n = 0; n < kLineCount; ++n) {
            if (((lineMask >> n) & 1u) != 0 && predicate(m_lines[static_cast<std::size_t>(n)], value))
                return true;
        }
        return false;
    }

private:
    std::array<CLineCallState, kLineCount + 1> m_lines{};
    CKplBase* m_unit = nullptr;
    unsigned m_refreshes = 0;
};
