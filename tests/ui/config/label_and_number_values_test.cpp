// What the line label, DTMF label, number, night service and VoIP pages show
// and write, without windows.
#include "registers/qx4_config_base.h"
#include "ui/config/config_text_parts.h"
#include "ui/config/line_label_values.h"
#include "ui/config/msn_page_values.h"
#include "ui/config/night_service_values.h"
#include "ui/config/sip_page_values.h"

#include <gtest/gtest.h>

namespace {

TEST(LineLabelValues, HelpTextNamesOnlyThePlaceholdersOfTheHardware)
{
    // The first three flags go into LineLabelHelpText; the last four say which fragments must then
    // appear. With ISDN and VoIP but no POTS, for example, the text must hold the MSN and SIP user
    // lines and the SIP placeholders, but not the POTS number line.
    struct Case {
        bool isdn, voip, pots;
        bool msn, sipUser, potsNumber, sipPlaceholders;
    };
    for (const Case& c :
         {Case{false, false, true, false, false, true, false}, Case{true, true, false, true, true, false, true},
          Case{false, true, true, false, true, true, true}, Case{false, false, false, false, false, false, false}}) {
        const std::string text = LineLabelHelpText(c.isdn, c.voip, c.pots);
        SCOPED_TRACE(text);
        // A find result of 0 means the text starts with this piece, so {index} and {lineid} stay
        // at the top even in the case without any hardware.
        EXPECT_EQ(text.find("{index}\t\tLine index (1 based)\n\n{lineid}"), 0u);
        EXPECT_EQ(text.find("- MSN when using ISDN") != std::string::npos, c.msn);
        EXPECT_EQ(text.find("- SIP user in case of VoIP") != std::string::npos, c.sipUser);
        EXPECT_EQ(text.find("- POTS phone number\n\t\t  when using POTS\n") != std::string::npos, c.potsNumber);
        for (const char* placeholder : {"{sipsrv}", "{sipsrv#}", "{sipaut}", "{sipdisp}"})
            EXPECT_EQ(text.find(placeholder) != std::string::npos, c.sipPlaceholders) << placeholder;
        EXPECT_NE(text.find("    {airai}\t\tName of the Audio\n\t\tInterface*\n\n* A format specifier can be added."),
                  std::string::npos);
        EXPECT_TRUE(text.ends_with("\nExample:\t{lineid:4}\n\n"));
    }
    // POTS only: the {lineid} entry ends with its own line break, then the blank line.
    EXPECT_TRUE(LineLabelHelpText(false, false, true)
                    .starts_with("{index}\t\tLine index (1 based)\n\n{lineid}\t\t- POTS phone number\n\t\t  when "
                                 "using POTS\n\n    {airai}"));
}

TEST(LineLabelValues, RowCountAndDefaults)
{
    // The capability is clamped to 0 to 6 rows: -3 gives 0 and 255 gives 6, so a damaged count can
    // neither go negative nor ask for rows that do not exist.
    for (const auto& [capability, rows] : {std::pair{-3, 0}, {0, 0}, {4, 4}, {6, 6}, {255, 6}})
        EXPECT_EQ(LineLabelRowCount(capability), rows) << capability;

    CQx4ConfigBase copy;
    auto& labels = copy.textList118.GetValue();
    // Eight labels are stored, two more than there are rows, so that the part count of 6 below
    // proves that setting the defaults also drops the surplus parts 6 and 7.
    for (int n = 0; n < 8; ++n)
        labels.SetPart(n, "L" + std::to_string(n));
    SetDefaultLineLabels(copy);
    EXPECT_EQ(labels.GetPartCount(), 6);
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(labels.GetPart(n), "{lineid}");
}

TEST(ConfigTextParts, LeadingWhiteSpaceGoesAndOnlyChangedPartsAreWritten)
{
    // Only the front is trimmed, and tabs and line breaks count as white space: "\t\n Desk 2 "
    // keeps its trailing blank. A text of blanks alone becomes empty.
    for (const auto& [typed, stored] :
         {std::pair<std::string, std::string>{"  Desk", "Desk"}, {"\t\n Desk 2 ", "Desk 2 "}, {"   ", ""}, {"", ""}})
        EXPECT_EQ(WithoutLeadingWhiteSpace(typed), stored) << typed;

    CQx4ConfigBase copy;
    auto& list = copy.textList118.GetValue();
    list.SetPart(0, "A");
    // Part 1 is left out on purpose, so that writing it later has to fill a gap between two stored
    // parts.
    list.SetPart(2, "C");
    // The bytes are copied into a string of their own, because a reference into the list would
    // follow later writes and the comparison could not fail.
    const std::string before(list.GetUsedBytes());
    // These three calls must leave the bytes alone: part 0 already reads "A", part 5 was never set
    // and so already equals the empty text, and -1 is no valid index. The result tells the caller
    // whether anything was written.
    EXPECT_FALSE(WriteChangedPart(list, 0, "A"));
    EXPECT_FALSE(WriteChangedPart(list, 5, ""));
    EXPECT_FALSE(WriteChangedPart(list, -1, "X"));
    EXPECT_EQ(std::string(list.GetUsedBytes()), before);
    // Filling the gap changes part 1 only; "C" must still be found at index 2 rather than move up
    // or down.
    EXPECT_TRUE(WriteChangedPart(list, 1, "B"));
    EXPECT_EQ(list.GetPart(1), "B");
    EXPECT_EQ(list.GetPart(2), "C");
}

TEST(MsnPageValues, LayoutFollowsInstanceAndProtocol)
{
    CQx4ConfigBase copy;
    struct Case {
        int instance;
        unsigned protocol;
        MsnLayout layout;
        const char* caption;
        const char* heading;
        // Used only as yes or no: a nonzero value means that the SPID column must have a register
        // in this layout.
        int spidRegister; // 0: none
    };
    for (const Case& c : {Case{0, 0, MsnLayout::kMsn, "MSN", "MSN", 0}, Case{0, 2, MsnLayout::kMsn, "MSN", "MSN", 0},
                          Case{0, 1, MsnLayout::kDirectoryNumbers, "Directory Numbers", "Directory Number", 66},
                          Case{1, 1, MsnLayout::kPotsNumbers, "POTS Phone Numbers", "POTS Phone Numbers", 0}}) {
        // With bits 5 and 6 set in each case, a layout check that compared the whole word would
        // fail: protocol 1 arrives here as 0x61. The instance is decided first, since instance 1
        // shows POTS numbers although its protocol is 1 as well.
        copy.isdnProtocol.GetValue() = 0x60u | c.protocol; // bits 5, 6 do not count
        const MsnLayout layout = MsnLayoutOf(c.instance, copy);
        EXPECT_EQ(layout, c.layout) << c.instance << "/" << c.protocol;
        EXPECT_EQ(MsnGroupCaption(layout), c.caption);
        EXPECT_EQ(MsnNumberHeading(layout), c.heading);
        // The addresses are compared, not the contents, so the page must be handed the register
        // inside this copy for its edits to land there.
        EXPECT_EQ(MsnRegister(copy, layout, kNumberColumn),
                  c.instance == 1 ? &copy.potsPhoneNumbers.GetValue() : &copy.lineMsns.GetValue());
        EXPECT_EQ(MsnRegister(copy, layout, kSpidColumn), c.spidRegister ? &copy.lineSpids.GetValue() : nullptr);
        // Column 0 has no register behind it, so callers have to expect a null pointer.
        EXPECT_EQ(MsnRegister(copy, layout, 0), nullptr);
    }
    for (const auto& [capability, rows] : {std::pair{0, 0}, {2, 2}, {6, 6}, {200, 6}})
        EXPECT_EQ(MsnRowCount(capability), rows);
}

TEST(MsnPageValues, CellNavigation)
{
    constexpr std::uint32_t kNext = 40114, kDown = 40116, kPrevious = 40119, kUp = 40120;
    struct Case {
        MsnLayout layout;
        MsnCell from;
        std::uint32_t command;
        std::optional<MsnCell> to;
    };
    const MsnLayout msn = MsnLayout::kMsn;
    const MsnLayout dn = MsnLayout::kDirectoryNumbers;
    // Down acts like Next and Up like Previous here: with two columns, Down from {2, 2} goes to
    // {3, 1}, not {3, 2}. The MSN layout has only column 1, so each step changes the row. Moves
    // past either end give nothing instead of wrapping, and so does a command that is not one of
    // the four, such as 40007.
    for (const Case& c : {
             Case{msn, {0, 1}, kNext, MsnCell{1, 1}},
             Case{msn, {4, 1}, kDown, MsnCell{5, 1}},
             Case{msn, {5, 1}, kNext, std::nullopt},
             Case{msn, {3, 1}, kPrevious, MsnCell{2, 1}},
             Case{msn, {0, 1}, kUp, std::nullopt},
             Case{dn, {2, 1}, kNext, MsnCell{2, 2}},
             Case{dn, {2, 2}, kDown, MsnCell{3, 1}},
             Case{dn, {5, 2}, kNext, std::nullopt},
             Case{dn, {5, 1}, kNext, MsnCell{5, 2}},
             Case{dn, {3, 1}, kPrevious, MsnCell{2, 2}},
             Case{dn, {3, 2}, kUp, MsnCell{3, 1}},
             Case{dn, {0, 1}, kPrevious, std::nullopt},
             Case{msn, {2, 1}, 40007, std::nullopt},
         }) {
        EXPECT_EQ(NextMsnCell(c.from, c.command, c.layout), c.to)
            << static_cast<int>(c.layout) << " " << c.from.row << "," << c.from.column << " " << c.command;
    }
}

void SetStudios(CQx4ConfigBase& copy, unsigned mode, std::uint32_t ranges)
{
    copy.operationMode.SetMode(mode);
    copy.lineAssignment.GetValue() = ranges;
}

TEST(NightServiceValues, TabsFollowTheOperationModeAndTheStudioRanges)
{
    struct Case {
        unsigned mode;
        std::uint32_t ranges; // bytes: first line 1, count 1, first line 2, count 2
        std::vector<std::string> tabs;
    };
    for (const Case& c : {Case{0, 0x03030300, {"Studio 1"}}, Case{5, 0x03030300, {"Studio 1"}},
                          Case{3, 0x03030300, {"Studio 1", "Studio 2"}}, Case{4, 0x03030300, {"Studio 1", "Studio 2"}},
                          Case{3, 0x03020400, {"All Studios"}}, Case{4, 0x00000600, {"Studio 1", "Studio 2"}}}) {
        CQx4ConfigBase copy;
        SetStudios(copy, c.mode, c.ranges);
        EXPECT_EQ(NightServiceTabs(copy), c.tabs) << c.mode << " " << std::hex << c.ranges;
    }
}

void FillNightService(CQx4ConfigBase& copy)
{
    copy.nightMode.GetValue() = {1, 1};
    // Twelve numbers and aliases are six for each studio, and the four texts below are two for
    // each. Each part carries its own index, so a read from the wrong offset shows up as a wrong
    // text.
    for (int n = 0; n < 12; ++n) {
        copy.nightServiceNumbers.GetValue().SetPart(n, "10" + std::to_string(n));    // the numbers
        copy.nightServiceAliases.GetValue().SetPart(n, "Desk " + std::to_string(n)); // their aliases
    }
    for (int n = 0; n < 4; ++n)
        copy.nightServiceTexts.GetValue().SetPart(n, "Text " + std::to_string(n));
}

TEST(NightServiceValues, StudioLoadsItsHalfAndStoresOnlyWhatChanged)
{
    CQx4ConfigBase original;
    FillNightService(original);
    for (const int studio : {0, 1}) {
        CQx4ConfigBase copy;
        // Each studio starts from a fresh copy, otherwise the edits made for studio 0 would show
        // up when studio 1 is compared with the filled values.
        copy = original;
        const NightServiceStudio loaded = LoadNightServiceStudio(copy, studio);
        EXPECT_EQ(loaded.function, 1);
        // Studio 1 begins at part 6 of the numbers and aliases and at part 2 of the texts. Its
        // number 2 is therefore part 8, "108", its alias 5 is part 11, its button label is text 2
        // and its message text 3.
        EXPECT_EQ(loaded.numbers[2], "10" + std::to_string(studio * 6 + 2));
        EXPECT_EQ(loaded.aliases[5], "Desk " + std::to_string(studio * 6 + 5));
        EXPECT_EQ(loaded.buttonLabel, "Text " + std::to_string(studio * 2));
        EXPECT_EQ(loaded.message, "Text " + std::to_string(studio * 2 + 1));

        // Storing compares what is shown with what was loaded, so the loaded values must stay as
        // they were while only this second object is edited.
        NightServiceStudio shown = loaded;
        // Leading blanks of numbers and aliases are removed on the way into the copy, while the
        // placeholders in the message are stored as typed and not filled in.
        shown.numbers[0] = "  0049301234";
        shown.aliases[1] = " Newsroom";
        shown.message = "Calls go to {name} ({number})";
        StoreNightServiceStudio(copy, studio, shown, loaded);
        const int other = 1 - studio;
        EXPECT_EQ(copy.nightServiceNumbers.GetValue().GetPart(studio * 6), "0049301234");
        EXPECT_EQ(copy.nightServiceAliases.GetValue().GetPart(studio * 6 + 1), "Newsroom");
        EXPECT_EQ(copy.nightServiceTexts.GetValue().GetPart(studio * 2 + 1), "Calls go to {name} ({number})");
        EXPECT_EQ(copy.nightServiceTexts.GetValue().GetPart(studio * 2), "Text " + std::to_string(studio * 2));
        // Both studios share the same lists, so writing one half must not shift or clear the parts
        // of the other.
        for (int n = 0; n < 6; ++n) {
            EXPECT_EQ(copy.nightServiceNumbers.GetValue().GetPart(other * 6 + n),
                      original.nightServiceNumbers.GetValue().GetPart(other * 6 + n));
            EXPECT_EQ(copy.nightServiceAliases.GetValue().GetPart(other * 6 + n),
                      original.nightServiceAliases.GetValue().GetPart(other * 6 + n));
        }
        EXPECT_EQ(copy.nightServiceTexts.GetValue().GetPart(other * 2 + 1),
                  original.nightServiceTexts.GetValue().GetPart(other * 2 + 1));
    }
}

TEST(NightServiceValues, FunctionDecidesWhatIsStored)
{
    // Disabled keeps the studio's texts; texts are stored only while the stored
    // function transfers; a function the page does not list stays until one is chosen.
    CQx4ConfigBase copy;
    FillNightService(copy);
    copy.nightMode.GetValue() = {1, 7};
    NightServiceStudio loaded = LoadNightServiceStudio(copy, 0);
    NightServiceStudio shown = loaded;
    shown.function = 0;
    StoreNightServiceStudio(copy, 0, shown, loaded);
    EXPECT_EQ(copy.nightMode.GetValue()[0], 0);
    EXPECT_EQ(copy.nightServiceTexts.GetValue().GetPart(0), "Text 0");

    loaded = LoadNightServiceStudio(copy, 1);
    EXPECT_EQ(loaded.function, 0); // 7 shows "Disabled"
    shown = loaded;
    // This edit must be lost: the shown function still equals the loaded one, so the stored 7
    // stays, and with 7 in the register the texts are not written.
    shown.buttonLabel = "Night";
    StoreNightServiceStudio(copy, 1, shown, loaded);
    EXPECT_EQ(copy.nightMode.GetValue()[1], 7);
    EXPECT_EQ(copy.nightServiceTexts.GetValue().GetPart(2), "Text 2");
    // Now the shown function differs from the loaded 0, which counts as a choice by the user and
    // replaces the 7.
    shown.function = 1;
    StoreNightServiceStudio(copy, 1, shown, loaded);
    EXPECT_EQ(copy.nightMode.GetValue()[1], 1);
}

TEST(NightServiceValues, CellNavigation)
{
    constexpr std::uint32_t kNext = 40114, kDown = 40116, kPrevious = 40119, kUp = 40120;
    struct Case {
        NightServiceCell from;
        std::uint32_t command;
        std::optional<NightServiceCell> to;
    };
    // Unlike on the MSN page, Down and Up keep the column: {2, 2} goes down to {3, 2}. Next and
    // Previous run through both columns of a row first. From {5, 1} Next therefore still finds {5,
    // 2}, while Down has nowhere to go.
    for (const Case& c : {Case{{0, 1}, kNext, NightServiceCell{0, 2}}, Case{{0, 2}, kNext, NightServiceCell{1, 1}},
                          Case{{5, 2}, kNext, std::nullopt}, Case{{5, 1}, kNext, NightServiceCell{5, 2}},
                          Case{{2, 2}, kDown, NightServiceCell{3, 2}}, Case{{5, 1}, kDown, std::nullopt},
                          Case{{3, 2}, kPrevious, NightServiceCell{3, 1}},
                          Case{{3, 1}, kPrevious, NightServiceCell{2, 2}}, Case{{0, 1}, kPrevious, std::nullopt},
                          Case{{4, 1}, kUp, NightServiceCell{3, 1}}, Case{{0, 2}, kUp, std::nullopt}})
        EXPECT_EQ(NextNightServiceCell(c.from, c.command), c.to)
            << c.from.row << "," << c.from.column << " " << c.command;
}

TEST(SipPageValues, SettingsWordIsClampedToItsRanges)
{
    struct Case {
        SipSettings typed;
        SipSettings stored;
    };
    // The first value is held to 5 to 60, the second to 0 to 4000 and the fourth to 60 to 500.
    // Clamping has to come before packing: a delay of -1 turned into unsigned bits would overrun
    // the neighbouring fields.
    for (const Case& c : {Case{{3, 0, false, 60, false}, {5, 0, false, 60, false}},
                          Case{{99, 4000, true, 500, true}, {60, 4000, true, 500, true}},
                          Case{{30, 4001, false, 59, false}, {30, 4000, false, 60, false}},
                          Case{{0, -1, true, 501, false}, {5, 0, true, 500, false}},
                          Case{{60, 1234, false, 120, true}, {60, 1234, false, 120, true}}}) {
        const std::uint32_t word = EncodeSipSettings(c.typed);
        EXPECT_EQ(DecodeSipSettings(word), c.stored) << c.typed.keepAliveSeconds << " " << c.typed.lineDelayMs;
    }
    // Field positions: bits 0-6, 7-19, 20, 21-30, 31.
    EXPECT_EQ(EncodeSipSettings({60, 4000, true, 500, true}),
              60u | (4000u << 7) | (1u << 20) | (500u << 21) | (1u << 31));
    // Empty or non-numeric text reads as 0 instead of failing, so the clamping above then has to
    // bring it into range.
    for (const auto& [text, number] : {std::pair<const char*, int>{"42", 42}, {"", 0}, {"x", 0}, {"07", 7}})
        EXPECT_EQ(ReadSipNumber(text), number) << text;
}

TEST(SipPageValues, PortsPayloadAndDiffServ)
{
    // Port 5060 is refused, and by its number rather than its spelling, since "05060" is refused
    // too. Five typed digits can exceed a port, so 99999 becomes 65535.
    for (const auto& [typed, port] : {std::pair<const char*, std::optional<std::uint32_t>>{"5060", std::nullopt},
                                      {"5004", 5004u},
                                      {"99999", 65535u},
                                      {"", 0u},
                                      {"05060", std::nullopt}})
        EXPECT_EQ(AcceptedAudioPort(typed), port) << typed;
    // Values between the steps go down to the next one, 25 to 20, while anything below 10 shows 10
    // and anything above 30 shows 30.
    for (const auto& [stored, payload] : {std::pair{0u, 10}, {10u, 10}, {20u, 20}, {25u, 20}, {30u, 30}, {400u, 30}})
        EXPECT_EQ(PayloadTimeOf(stored), payload) << stored;
    // The first value fills bits 0 to 7 and the second bits 8 to 15; the upper half of the word is
    // kept. Below, 300 is clamped to 255 and -4 to 0 so that neither reaches into the other byte.
    EXPECT_EQ(WithTosBytes(0xABCD0000u, 104, 184), 0xABCD0000u | (184u << 8) | 104u);
    EXPECT_EQ(WithTosBytes(0x0000FFFFu, 300, -4), 0x000000FFu);
    // The DSCP is the upper six bits of the TOS byte, so 184 / 4 gives 46 and 104 / 4 gives 26.
    EXPECT_EQ(EfDscpText(184), "EF DSCP: 46dec");
    EXPECT_EQ(EfDscpText(104), "EF DSCP: 26dec");

    CQx4ConfigBase copy;
    // Written straight into the register, past the check for typed ports, to see how a stored 5060
    // is displayed.
    copy.streamPorts[0].GetValue() = 5060;
    copy.streamPorts[1].GetValue() = 5004;
    copy.sipList97.GetValue().SetPart(1, "pw");
    copy.sipUsers.GetValue().SetPart(1, "line2");
    EXPECT_EQ(SipCellText(copy, 0, kSipAudioPortColumn), "5060 : Error!");
    EXPECT_EQ(SipCellText(copy, 1, kSipAudioPortColumn), "5004");
    EXPECT_EQ(SipCellText(copy, 0, kSipPasswordColumn), "");
    EXPECT_EQ(SipCellText(copy, 1, kSipPasswordColumn), "***");
    EXPECT_EQ(SipCellText(copy, 1, kSipUserColumn), "line2");
    EXPECT_EQ(SipCellText(copy, 6, kSipUserColumn), "");
    for (const auto& [column, limit] : {std::pair{kSipServerColumn, 127},
                                        {kSipBackupServerColumn, 127},
                                        {kSipUserColumn, 40},
                                        {kSipAuthenticationColumn, 40},
                                        {kSipPasswordColumn, 20},
                                        {kSipAudioPortColumn, 5},
                                        {kSipDisplayNameColumn, 40}})
        EXPECT_EQ(SipCellLimit(column), limit) << column;

    copy.lineFlags.GetValue()[0] = 0x01;
    ToggleSipLineFlag(copy, 5, kSipTcpColumn);
    ToggleSipLineFlag(copy, 0, kSipTcpColumn);
    ToggleSipLineFlag(copy, 3, kSipStunColumn);
    ToggleSipLineFlag(copy, 6, kSipStunColumn); // no seventh line
    EXPECT_EQ(copy.lineFlags.GetValue()[0], 0x20);
    EXPECT_EQ(copy.stunFlags.GetValue(), 0x08u);
    EXPECT_TRUE(IsSipLineFlagOn(copy, 3, kSipStunColumn));
    EXPECT_FALSE(IsSipLineFlagOn(copy, 3, kSipTcpColumn));
}

TEST(SipPageValues, ColumnWidthsAndNavigation)
{
    // W = 760: c = 40, d = 76.
    EXPECT_EQ(SipColumnWidths(760), (std::array<int, 10>{43, 91, 91, 56, 56, 76, 94, 76, 71, 94}));

    constexpr std::uint32_t kNext = 40114, kDown = 40116, kPrevious = 40119, kUp = 40120;
    struct Case {
        SipCell from;
        std::uint32_t command;
        std::optional<SipCell> to;
    };
    // Next jumps from column 2 to 5 and Previous from 5 back to 2, so columns 3 and 4 are never a
    // target. Column 9 ends a row and leads to column 1 of the next. Down and Up stay in their
    // column, and row 5 is the last.
    for (const Case& c :
         {Case{{0, 1}, kNext, SipCell{0, 2}}, Case{{0, 2}, kNext, SipCell{0, 5}}, Case{{0, 7}, kNext, SipCell{0, 8}},
          Case{{0, 9}, kNext, SipCell{1, 1}}, Case{{5, 9}, kNext, std::nullopt}, Case{{2, 8}, kDown, SipCell{3, 8}},
          Case{{5, 8}, kDown, std::nullopt}, Case{{1, 1}, kPrevious, SipCell{0, 9}},
          Case{{0, 1}, kPrevious, std::nullopt}, Case{{0, 5}, kPrevious, SipCell{0, 2}},
          Case{{0, 2}, kPrevious, SipCell{0, 1}}, Case{{0, 9}, kPrevious, SipCell{0, 8}},
          Case{{3, 6}, kUp, SipCell{2, 6}}, Case{{0, 6}, kUp, std::nullopt}})
        EXPECT_EQ(NextSipCell(c.from, c.command), c.to) << c.from.row << "," << c.from.column << " " << c.command;
}

} // namespace
