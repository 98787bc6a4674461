// The dialling windows' decisions without a widget: the DTMF display, the
// keypad's typed characters, which numbers may be selected and the SELECT
// caption, the dial dialog's call kind and first number, and the dial panel's
// recent numbers and HD choice.
#include "ui/operator/dial_panel_rules.h"
#include "ui/operator/dtmf_display.h"
#include "ui/operator/num_pad_rules.h"
#include "ui/operator/number_bar_entries.h"

#include "callerdb/caller_info.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds the keys through AppendToDisplay one at a time, from the bare margin, so each result is
// the input for the next key. Trimming is therefore tested as it happens while typing, not on a
// finished string.
std::string PressAll(std::string_view keys)
{
    std::string display(dtmf::kMargin);
    for (const char c : keys)
        display = dtmf::AppendToDisplay(display, c);
    return display;
}

TEST(DtmfDisplay, KeepsTheMarginAndTheLastTwentyDigits)
{
    // The expected text always carries the three blanks of the margin, so a display without digits
    // is "   " and not an empty string.
    const struct {
        std::string_view keys;
        std::string_view display;
    } cases[] = {
        {"", "   "},
        {"5", "   5"},
        {"12345678901234567890", "   12345678901234567890"},
        // Twenty-five keys: three blanks and the last 20 digits.
        {"1234567890123456789012345", "   67890123456789012345"},
        {"*#+,9", "   *#+,9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PressAll(c.keys), c.display) << c.keys;
    // The display stays at 3 + 20 = 23 characters after 300 keys, so the trimming has to work
    // again on each key past the twentieth.
    EXPECT_EQ(PressAll(std::string(300, '7')), std::string("   ") + std::string(20, '7'));
}

TEST(DtmfDisplay, ClearRemovesOneDigitOrResetsToTheMargin)
{
    const struct {
        std::string_view before;
        std::string_view after;
    } cases[] = {
        {"   12", "   1"},
        {"   1", "   "}, // one digit shown: back to the margin
        {"   ", "   "},
        {"", "   "},
    };
    // An empty string is shorter than the margin. Removing from it must give the margin back
    // instead of cutting below zero length.
    for (const auto& c : cases)
        EXPECT_EQ(dtmf::RemoveFromDisplay(c.before), c.after) << c.before;
}

TEST(DtmfDisplay, CommaIsSentFromTheDisplayOnly)
{
    for (const char32_t c : {U'0', U'9', U'#', U'*', U'+'}) {
        EXPECT_TRUE(dtmf::IsDisplayCharacter(c));
        EXPECT_TRUE(dtmf::IsPadCharacter(c));
    }
    EXPECT_TRUE(dtmf::IsDisplayCharacter(U','));
    EXPECT_FALSE(dtmf::IsPadCharacter(U','));
    // Backspace and Return are refused by both checks. A typed backspace still has an effect on
    // the keypad because KeyForTypedCharacter turns it into the clear key.
    for (const char32_t c : {U'a', U'-', U' ', U'\b', U'\r'}) {
        EXPECT_FALSE(dtmf::IsDisplayCharacter(c));
        EXPECT_FALSE(dtmf::IsPadCharacter(c));
    }
}

TEST(NumPadRules, TypedCharactersAndKeys)
{
    EXPECT_EQ(numpad::KeyForTypedCharacter(U'\b'), numpad::kKeyClear);
    EXPECT_EQ(numpad::KeyForTypedCharacter(U'#'), numpad::kKeyHash);
    EXPECT_EQ(numpad::KeyForTypedCharacter(U'*'), numpad::kKeyStar);
    // Digit keys have the id 900 plus the digit, so '7' gives 907, and CharacterOfKey goes the
    // other way, from 903 to '3'.
    EXPECT_EQ(numpad::KeyForTypedCharacter(U'0'), 900);
    EXPECT_EQ(numpad::KeyForTypedCharacter(U'7'), 907);
    EXPECT_EQ(numpad::KeyForTypedCharacter(U'a'), std::nullopt);
    // "+" has no key although IsPadCharacter accepts it, so a typed "+" cannot be handled by
    // looking up a key.
    EXPECT_EQ(numpad::KeyForTypedCharacter(U'+'), std::nullopt);
    EXPECT_EQ(numpad::CharacterOfKey(903), '3');
    EXPECT_EQ(numpad::CharacterOfKey(910), '*');
    EXPECT_EQ(numpad::CharacterOfKey(911), '#');
    // Ids 912 and 913 stand for no character. Callers must handle the empty result before they
    // append anything to a number.
    EXPECT_EQ(numpad::CharacterOfKey(912), std::nullopt);
    EXPECT_EQ(numpad::CharacterOfKey(913), std::nullopt);
}

TEST(NumPadRules, NumbersThatMayBeSelected)
{
    // The two checks differ for numbers that begin with "*": "*31#0301234" counts as a dial number
    // but may not be selected. Letters and the empty string fail both.
    const struct {
        std::string_view number;
        bool selectable;
        bool dialNumber;
    } cases[] = {
        {"0301234567", true, true},   {"+49 (30) 123-45/6", true, true}, {"*", false, true},
        {"*31#0301234", false, true}, {"030A123", false, false},         {"", false, false},
        {"12,34", true, true},        {"sip:a@b", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numpad::IsSelectableNumber(c.number), c.selectable) << c.number;
        EXPECT_EQ(numpad::IsDialNumber(c.number), c.dialNumber) << c.number;
    }
}

TEST(NumPadRules, SelectCaptionShowsTheNumberOnlyWhenSelectable)
{
    // A caption is a row of records, each ended by \v with its fields parted by tabs. A selectable
    // number yields two records with different sizes, and the colour 0x1E1E1E is written as
    // 1e1e1e.
    EXPECT_EQ(numpad::SelectCaption(true, "0301234", "Tahoma", 0x1E1E1E),
              "1\tSELECT\t0301234\tTahoma\tTahoma\t-20\t900\t-10\t700\t1e1e1e\v"
              "1\tSELECT\t0301234\tTahoma\tTahoma\t-19\t900\t-9\t500\t1e1e1e\v");
    // When the number is not selectable, one record remains and "*12" appears nowhere in it.
    EXPECT_EQ(numpad::SelectCaption(false, "*12", "Tahoma", 0xFFFFFF), "0\tSELECT\tTahoma\t-20\t900\tffffff\v");
    // \a takes no digits in C++, so "\a40301" is the bell character, a 4 and then the number 0301.
    // With both flags false and no number the digits after \a are 2 and 3 instead of 4 and 5.
    EXPECT_EQ(numpad::LineModeSelectCaption("0301", true, true, "Tahoma", 0x1E1E1E),
              "2\t\a40301\tTahoma\t-10\t900\t1e1e1e\v2\t\a50301\tTahoma\t-9\t500\t1e1e1e\v");
    EXPECT_EQ(numpad::LineModeSelectCaption("", false, false, "Tahoma", 0x1E1E1E),
              "2\t\a2\tTahoma\t-10\t900\t1e1e1e\v2\t\a3\tTahoma\t-9\t500\t1e1e1e\v");
}

TEST(NumPadRules, SourceLooks)
{
    // The samples sit on both sides of the borders: 14 is still on air, 15 is normal and 16 is
    // already pre-talk. 0 is hold, and 255 is normal although it lies above 32.
    EXPECT_EQ(numpad::LookOfSource(255), numpad::SourceLook::Normal);
    EXPECT_EQ(numpad::LookOfSource(0), numpad::SourceLook::Hold);
    EXPECT_EQ(numpad::LookOfSource(3), numpad::SourceLook::OnAir);
    EXPECT_EQ(numpad::LookOfSource(14), numpad::SourceLook::OnAir);
    EXPECT_EQ(numpad::LookOfSource(15), numpad::SourceLook::Normal);
    EXPECT_EQ(numpad::LookOfSource(16), numpad::SourceLook::PreTalk);
    EXPECT_EQ(numpad::LookOfSource(32), numpad::SourceLook::PreTalk);
}

TEST(NumPadRules, InitialNumberOfTheDialDialog)
{
    // The preset counts in select mode alone: "0409" wins there, but without select mode the
    // newest number "0301" is shown. "*" appears when there is a database and neither number is
    // given.
    const struct {
        bool selectMode;
        std::string_view preset;
        std::string_view newest;
        bool database;
        std::string_view shown;
    } cases[] = {
        {false, "", "", false, ""},
        {false, "", "0301", false, "0301"},
        {false, "", "", true, "*"},
        {false, "", "0301", true, "0301"},
        {true, "0409", "0301", false, "0409"},
        {false, "0409", "0301", false, "0301"},
        {true, "", "0301", false, "0301"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numpad::InitialNumber(c.selectMode, c.preset, c.newest, c.database), c.shown) << c.preset;
}

TEST(NumPadRules, CallKindFollowsConfigureAndHdAvailability)
{
    // Kind 2 needs both HD flags and a configured kind of 0. Then a value of 2 gives it at once,
    // while a value of 0 gives it after ChooseHd. In the other rows ChooseHd leaves the result at
    // 0.
    const struct {
        bool hdA;
        int kind;
        bool hdB;
        int value;
        bool chooseHd;
        int callKind;
    } cases[] = {
        {true, 0, true, 0, false, 0},  {true, 0, true, 0, true, 2},  {true, 0, false, 2, true, 0},
        {false, 0, true, 2, false, 0}, {true, 0, true, 2, false, 2}, {true, 1, true, 2, true, 0},
        {true, 6, true, 0, true, 0},   {true, 3, true, 2, true, 0}, // kind 3 changes nothing: no HD
    };
    for (const auto& c : cases) {
        // A new object for each row keeps an HD choice from one row out of the next.
        numpad::CallKindChoice choice;
        choice.Configure(c.hdA, c.kind, c.hdB, c.value);
        if (c.chooseHd)
            choice.ChooseHd();
        EXPECT_EQ(choice.Kind(), c.callKind) << c.kind << " " << c.value;
    }
}

TEST(DialPanelRules, RecentEntriesShowAndChooseByHdAvailability)
{
    // The leading "H" is stored with the entry, and the caption is made when it is shown. "H0301"
    // thus reads "HD 0301" or "0301" depending on whether HD is available at that moment.
    EXPECT_EQ(dialpanel::RecentEntry("0301", true), "H0301");
    EXPECT_EQ(dialpanel::RecentEntry("0301", false), "0301");
    EXPECT_EQ(dialpanel::RecentCaption("H0301", true), "HD 0301");
    EXPECT_EQ(dialpanel::RecentCaption("H0301", false), "0301");
    EXPECT_EQ(dialpanel::RecentCaption("0301", true), "0301");
    EXPECT_EQ(dialpanel::NumberOfEntry("H0301"), "0301");

    const dialpanel::RecentChoice hdShown = dialpanel::ChooseRecent("H0301", true);
    EXPECT_EQ(hdShown.number, "0301");
    EXPECT_TRUE(hdShown.hdOn);
    const dialpanel::RecentChoice hdGone = dialpanel::ChooseRecent("H0301", false);
    EXPECT_EQ(hdGone.number, "0301");
    EXPECT_FALSE(hdGone.hdOn);
    // HD being available is not enough: an entry without the "H" switches HD off.
    EXPECT_FALSE(dialpanel::ChooseRecent("0301", true).hdOn);
}

TEST(DialPanelRules, NumberTakesAtMostTwentyCharacters)
{
    EXPECT_EQ(dialpanel::LimitNumber("123456789012345678901234"), "12345678901234567890");
    EXPECT_EQ(dialpanel::LimitNumber("0301"), "0301");
    // A character outside the basic plane takes two units and is never split.
    EXPECT_EQ(dialpanel::LimitNumber("1234567890123456789\xF0\x9F\x93\x9E"), "1234567890123456789");
}

TEST(DialPanelRules, HdSwitchesOffOnceWhenTheLastHdUnitGoes)
{
    dialpanel::HdChoice hd;
    EXPECT_FALSE(hd.Toggle()); // not shown: stays off
    // Follow reports changes, not states. The first call with true asks for the toggle to be
    // shown, the second finds it shown and reports nothing.
    auto shown = hd.Follow(true);
    EXPECT_TRUE(shown.showToggle);
    EXPECT_FALSE(hd.Follow(true).showToggle);
    EXPECT_TRUE(hd.Toggle());
    EXPECT_TRUE(hd.On());
    // Set returns whether the choice changed, so false here does not mean that HD is off.
    EXPECT_FALSE(hd.Set(true)); // the same choice again changes nothing

    const auto gone = hd.Follow(false);
    EXPECT_TRUE(gone.hideToggle);
    EXPECT_TRUE(gone.hdChanged);
    EXPECT_FALSE(hd.On());
    const auto again = hd.Follow(false);
    EXPECT_FALSE(again.hideToggle);
    EXPECT_FALSE(again.hdChanged);
}

// A caller with three numbers: office, an HD line and one added on the PC.
CCallerInfo ThreeNumbers()
{
    CCallerInfo caller;
    caller.m_state = caller_record::kFound;
    for (const auto& [number, type, id] :
         {std::tuple{"0301234", "Office", 1}, std::tuple{"0307777", "HD", 7}, std::tuple{"?0409", "?", 1}}) {
        caller.m_numbers.AppendPart(number);
        caller.m_numberTypes.AppendPart(type);
        // The id belongs to the number just appended, whose index is the new count less one.
        // Setting the id before AppendPart would attach it to the number before.
        caller.m_typeIds[caller.m_numbers.GetPartCount() - 1] = id;
    }
    return caller;
}

TEST(NumberBarEntries, ListsLabelsOverNumbersAndMarksTheHdNumber)
{
    NumberBarEntries entries;
    entries.SetCaller(ThreeNumbers(), "0307777", "HD", {});
    ASSERT_EQ(entries.GetCount(), 3);
    EXPECT_EQ(entries.ItemText(0), "Office\n0301234");
    // The number stored as "?0409" is shown as a bare "?", so its digits do not appear in the
    // list.
    EXPECT_EQ(entries.ItemText(2), "?\n?");
    // Index 3 is one past the last entry and gives an empty text.
    EXPECT_EQ(entries.ItemText(3), "");
    EXPECT_EQ(entries.CurrentIndex(), 1);
    EXPECT_TRUE(entries.IsHd());
    entries.Choose(0);
    EXPECT_EQ(entries.GetNumber(), "0301234");
    EXPECT_FALSE(entries.IsHd());
    // An index out of range leaves the choice made before it in place.
    entries.Choose(9);
    EXPECT_EQ(entries.GetNumber(), "0301234");

    // With the database the labels are its type names.
    entries.SetCaller(ThreeNumbers(), "0309999", "HD", [](std::int32_t id) { return "type " + std::to_string(id); });
    // The second label comes from the lookup of type id 7, no longer from the stored text "HD".
    EXPECT_EQ(entries.ItemText(1), "type 7\n0307777");
    // "0309999" is none of the caller's numbers, so no entry is marked.
    EXPECT_EQ(entries.CurrentIndex(), -1);
}

} // namespace
