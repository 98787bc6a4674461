/*
 * Ties the register arrays to their keys and gives checked access to registers by line or word
 * number. The constructor pairs each array with a key list, element 0 with the first key, while
 * single registers take their key where they are declared. Spare elements get no key.
 */
#include "registers/qx4_info_base.h"

CQx4InfoBase::CQx4InfoBase()
{
    // The constructor receives key 114 of section 0 as well; only two input words
    // exist, so nothing is registered under it.
    RegisterArray(dhdInputs, 2, {InfoKey(0, 112), InfoKey(0, 113), InfoKey(0, 114)});
    RegisterArray(lineNumberTexts, kUnitLineCount,
                  {InfoKey(1, 32), InfoKey(1, 33), InfoKey(1, 34), InfoKey(1, 35), InfoKey(1, 36), InfoKey(1, 37)});
    RegisterArray(callerTexts, kUnitLineCount,
                  {InfoKey(1, 100), InfoKey(1, 101), InfoKey(1, 102), InfoKey(1, 103), InfoKey(1, 104),
                   InfoKey(1, 105)});
    RegisterArray(preselections, kUnitLineCount,
                  {InfoKey(1, 116), InfoKey(1, 117), InfoKey(1, 118), InfoKey(1, 119), InfoKey(1, 120),
                   InfoKey(1, 121)});
    // This array has no spare: the count equals its size, so the count cannot be raised alone.
    RegisterArray(callerStates, kUnitLineCount,
                  {InfoKey(2, 64), InfoKey(2, 65), InfoKey(2, 66), InfoKey(2, 67), InfoKey(2, 68), InfoKey(2, 69)});
    RegisterArray(emberWords, 3, {InfoKey(0, 37), InfoKey(0, 38), InfoKey(0, 39)});
    RegisterArray(emberWords2, 3, {InfoKey(0, 41), InfoKey(0, 42), InfoKey(0, 43)});
    RegisterArray(texts30, 7,
                  {InfoKey(1, 132), InfoKey(1, 133), InfoKey(1, 134), InfoKey(1, 135), InfoKey(1, 136), InfoKey(1, 137),
                   InfoKey(1, 138)});
}

const std::string* CQx4InfoBase::GetLineNumberText(std::size_t line) const
{
    return line < kUnitLineCount ? &lineNumberTexts[line].GetValue() : nullptr;
}

CPcDatabaseEntryInfo* CQx4InfoBase::GetPcDatabaseEntry(std::size_t line)
{
    return line < kUnitLineCount ? &callerStates[line] : nullptr;
}

CPreselectionInfo& CQx4InfoBase::GetPreselectionEntry(std::size_t line)
{
    if (line < kUnitLineCount)
        return preselections[line];
    // All lines out of range share this one element, so clearing it drops what an earlier caller
    // wrote there; a reference kept from such a call sees it emptied too.
    preselections[kUnitLineCount].Reset();
    return preselections[kUnitLineCount];
}

std::uint32_t CQx4InfoBase::GetDhdInputWord(std::size_t n) const
{
    return n < 2 ? dhdInputs[n].GetValue() : 0;
}

std::uint32_t CQx4InfoBase::GetEmberInputWord(std::size_t n) const
{
    // Element 0 (index 37) is skipped: n = 0 reads element 1, index 38, and n = 1 reads element 2,
    // index 39.
    return n < 2 ? emberWords[n + 1].GetValue() : 0;
}

std::uint32_t CQx4InfoBase::GetTtlInputWord(std::size_t n) const
{
    return n == 0 ? ttlInputs.GetValue() : 0;
}
