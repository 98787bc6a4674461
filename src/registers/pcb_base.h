#pragma once
// Board identification: the five read-only texts (places 1..5) that identify one
// circuit board of a unit, read from the unit's board file ("H:PCB.PCB" for the main
// board, "K:PCB.PCB" for the board in slot 1):
//   byte 0  5
//   byte 1  version
//   byte 2  type (checked against the set's expected type unless that is 0)
//   then records to the end: one byte place, then a zero-terminated UTF-8 text
#include "registers/basic_set_base.h"
#include "registers/register_entries.h"
#include "registers/update_object.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kPcbResultOk = 0;
inline constexpr int kPcbResultOverrun = -16;
inline constexpr int kPcbResultBadHeader = -17;

inline constexpr std::uint32_t kPcbFileHeader = 5;
inline constexpr std::uint8_t kPcbFileVersion = 1;
inline constexpr std::uint32_t kMainBoardType = 50;

// A set of ten places (0..9), each empty or holding one entry, walked in place order
// by up to six nesting iterations.
class policyArray {
public:
    static constexpr unsigned kPlaces = 10;
    static constexpr int kIterationSlots = 6;

    // False for a place beyond 9, an empty entry, or a place already taken.
    bool AddEntry(unsigned place, CBasicEntryClass* entry);
    // The entry of the place; null for an empty place or one beyond 9.
    CBasicEntryClass* GetEntry(unsigned place) const { return place < kPlaces ? m_places[place] : nullptr; }

    bool BeginIteration(int& slot);
    // Places 0..9 in order, empty ones as null entries; false after place 9.
    bool GetNextEntry(int slot, CBasicEntryClass*& entry, unsigned& place);
    void EndIteration();

private:
    std::array<CBasicEntryClass*, kPlaces> m_places{};
    std::array<unsigned, kIterationSlots> m_positions{};
    int m_depth = 0;
};

class CPcbBaseType : public TBasicSetBase<CBasicEntryClass, unsigned, policyArray> {
public:
    // expectedType 0 accepts a board file of any type.
    explicit CPcbBaseType(std::uint32_t expectedType);

    // The texts back to empty, type 0, header 5, version 1.
    bool ResetAll() override;

    // Reads a board file. The header, version and type are kept even when the file is
    // refused; texts read before an error keep their new values; no change flag is
    // raised. Results: 0; -17 when byte 0 is not 5 or the type differs from a
    // non-zero expected type; -16 for a file shorter than its header or a record
    // whose text is not terminated within the file (that text is not taken).
    int ReadImage(RegisterBytes file, std::uint32_t& consumed);

    // This set takes the other's header, version, type and texts (place by place
    // where both hold an entry).
    void AssignFrom(CPcbBaseType& other);

    std::uint32_t GetType() const { return m_type; }
    std::uint32_t GetExpectedType() const { return m_expectedType; }
    // The unit object sets the main board's expected type from the unit's hardware type.
    void SetExpectedType(std::uint32_t type) { m_expectedType = type; }

private:
    std::uint32_t m_type = 0;
    std::uint32_t m_expectedType = 0;
};

template <unsigned Place>
using CPcbTextEntry = CObjectEntry<std::string, const wchar_t*, kFlagBoardRead, policyReadOnly, policyZtStringEntry,
                                   policyRegister<Place, CPcbBaseType>>;

class CPcbBase : public CPcbBaseType {
public:
    // Characters the service pages let the user see of the texts: places 1..4 take
    // 20, place 5 (shown through a mask) 17.
    static constexpr int kTextLimit = 20;
    static constexpr int kMaskedTextLimit = 17;

    explicit CPcbBase(std::uint32_t expectedType);

    // Place 1 (the board's article number) read as a decimal int ("%d": blanks and a
    // sign first, anything after the digits ignored) is 731906.
    bool IsBoardArticle731906() const;

    const std::string& GetText(unsigned place) const;

private:
    CPcbTextEntry<1> m_articleNumber{this};
    CPcbTextEntry<2> m_text2{this};
    CPcbTextEntry<3> m_text3{this};
    CPcbTextEntry<4> m_text4{this};
    CPcbTextEntry<5> m_maskedText{this};
};
