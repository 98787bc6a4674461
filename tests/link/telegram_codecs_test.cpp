// Builders and field codecs, including what happens at the end of the data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/telegram.h"
#include "link/telegram_builders.h"

namespace {

// The range is half open: d[from] up to but not including d[to]. It reads through the data
// pointer, so the length L plays no part and a test can also look at bytes behind L. The caller
// keeps both indexes inside the data block.
std::vector<std::uint8_t> Bytes(const CBasicTelegram& telegram, int from, int to)
{
    return {telegram.GetData() + from, telegram.GetData() + to};
}

// Puts a marker into d0 .. d7, so that what a builder writes to the header can be told from what
// it leaves alone.
void FillHeader(CBasicTelegram& telegram, std::uint8_t value)
{
    for (int i = 0; i < 8; ++i)
        telegram.SetByte(i, value);
}

} // namespace

TEST(TelegramBuilders, ParameterLists)
{
    CKplTelegram ife;
    FillHeader(ife, 0x12);
    // Three parameters give L = 8 + 3 = 11. A value wider than a byte keeps its low 8 bits: 0x1FF
    // is stored as 0xFF.
    EXPECT_TRUE(FillIfeTelegram(ife, {8, 1, 0x1FF}));
    EXPECT_EQ(Bytes(ife, 0, 4), std::vector<std::uint8_t>(4, 0x12));
    EXPECT_EQ(ife.GetByte(6), 0x12);
    EXPECT_EQ(Bytes(ife, 7, 11), (std::vector<std::uint8_t>{0x6C, 0x08, 0x01, 0xFF}));
    EXPECT_EQ(ife.GetLength(), 11);

    CCmdTelegram command;
    FillHeader(command, 0x12);
    // Unlike the builder above, this one replaces the marked header as a whole. The 9 at d4 is L:
    // 8 header bytes plus one parameter.
    EXPECT_TRUE(FillCmdTelegram(command, {0x22}));
    EXPECT_EQ(Bytes(command, 0, 9), (std::vector<std::uint8_t>{0, 0, 3, 0, 9, 0, 0, 0x80, 0x22}));

    CCmdTelegram keep;
    FillHeader(keep, 0x12);
    FillCmdTelegramKeepHeader(keep, {1});
    EXPECT_EQ(Bytes(keep, 0, 4), std::vector<std::uint8_t>(4, 0x12));
    EXPECT_EQ(keep.GetType(), 0x80);

    CFileTransferTelegram file;
    // An empty list is valid and gives a bare header with L = 8.
    FillFileTransferTelegram(file, {});
    EXPECT_EQ(file.GetType(), 0xF0);
    EXPECT_EQ(file.GetLength(), 8);
}

TEST(TelegramBuilders, ParameterListsStopAt255AndAtTheCapacity)
{
    const std::vector<int> many(300, 7);
    CKplTelegram telegram;
    // The result false reports dropped values, yet the telegram is filled as far as the limit
    // allows: 255 of the 300 values are in and L is 263.
    EXPECT_FALSE(FillIfeTelegram(telegram, many));
    EXPECT_EQ(telegram.GetLength(), 8 + 255);

    // A small telegram keeps room for the CRC behind its parameters.
    CKplTelegram small(16);
    // Of the 16 bytes, 8 are header and 2 stay free for the CRC, so 6 parameters fit and L ends at
    // 14.
    EXPECT_FALSE(FillIfeTelegram(small, many));
    EXPECT_EQ(small.GetLength(), 14);
}

TEST(TelegramBuilders, TextCommands)
{
    CKplTelegram telegram;
    // The text is cut at 120 bytes and then gets a terminating 0: 'x' fills d8 .. d127, the 0 is
    // d128, and L = 8 + 120 + 1 = 129.
    telegram.SetStringCommand(std::string(130, 'x'));
    EXPECT_EQ(telegram.GetType(), 0x70);
    EXPECT_EQ(Bytes(telegram, 8, 128), std::vector<std::uint8_t>(120, 'x'));
    EXPECT_EQ(telegram.GetByte(128), 0);
    EXPECT_EQ(telegram.GetLength(), 129);

    // The telegram is reused, so the terminating 0 has to overwrite the 'x' that the long text
    // left at d8.
    telegram.SetStringCommand("");
    EXPECT_EQ(telegram.GetByte(8), 0);
    EXPECT_EQ(telegram.GetLength(), 9);

    // Bytes of the narrow text are counted: "é" is one byte in the code page.
    telegram.SetPasswordCommand("caf\xC3\xA9");
    EXPECT_EQ(telegram.GetType(), 0x94);
    EXPECT_EQ(Bytes(telegram, 8, 13), (std::vector<std::uint8_t>{'c', 'a', 'f', 0xE9, 0}));
    EXPECT_EQ(telegram.GetLength(), 13);
}

TEST(TelegramBuilders, Poll)
{
    CPollTelegram poll;
    FillHeader(poll, 0x55);
    BuildPollTelegram(poll);
    EXPECT_EQ(Bytes(poll, 0, 8), (std::vector<std::uint8_t>{0, 0, 3, 0, 8, 0, 0, 0x34}));
}

TEST(TelegramCodecs, IntegersInBothByteOrders)
{
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {1});
    int value = 0x01020304;
    int pos = 9;
    // The arguments after the value are: write instead of read, size in bytes, high byte first,
    // and extend L to the new position. The call moves pos behind the field, so pos goes back to 9
    // before the field is used again.
    EXPECT_TRUE(telegram.TransferInt(pos, value, true, 4, true, true));
    EXPECT_EQ(pos, 13);
    EXPECT_EQ(Bytes(telegram, 9, 13), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(telegram.GetLength(), 13);
    pos = 9;
    EXPECT_TRUE(telegram.TransferInt(pos, value, true, 4, false, false));
    EXPECT_EQ(Bytes(telegram, 9, 13), (std::vector<std::uint8_t>{4, 3, 2, 1}));

    pos = 9;
    EXPECT_EQ(telegram.ReadInt32(pos, false), 0x01020304);
    pos = 9;
    // The bytes from d9 on are now 4, 3, 2, 1, so the first two taken high byte first give 0x0403.
    EXPECT_EQ(telegram.ReadInt16(pos, true), 0x0403);
    // A size above 4 counts as 4.
    pos = 9;
    int wide = 0;
    EXPECT_TRUE(telegram.TransferInt(pos, wide, false, 6, false, false));
    EXPECT_EQ(wide, 0x01020304);
    EXPECT_EQ(pos, 13);

    int appendPos = 13;
    telegram.AppendInt16(appendPos, -2, true);
    // The first append moved the position from 13 to 15. Both appends extend L: 13 + 2 + 4 = 19.
    telegram.AppendInt32(appendPos, 0x0A0B0C0D, false);
    EXPECT_EQ(Bytes(telegram, 13, 19), (std::vector<std::uint8_t>{0xFF, 0xFE, 0x0D, 0x0C, 0x0B, 0x0A}));
    EXPECT_EQ(telegram.GetLength(), 19);
}

TEST(TelegramCodecs, ShortReadsAreSignExtended)
{
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {0xFE, 0x80, 0x00, 0x80, 0x00, 0x00, 0x7F});
    struct Case {
        int pos;
        int size;
        bool bigEndian;
        int expected;
    };
    // The sign comes from the top bit of the field as read, so byte order matters: d9 and d10 hold
    // 80 00, which is -32768 high byte first but 128 low byte first. Three bytes 80 00 00 from d11
    // widen to -8388608, while 00 00 7F from d12 stays positive.
    const Case cases[] = {
        {8, 1, true, -2},        {9, 2, true, -32768}, {9, 2, false, 0x0080},
        {11, 3, true, -8388608}, {12, 3, true, 0x7F},  {11, 4, true, static_cast<int>(0x8000007Fu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << " size " << c.size);
        int pos = c.pos;
        int value = 1;
        EXPECT_TRUE(telegram.TransferInt(pos, value, false, c.size, c.bigEndian, false));
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(pos, c.pos + c.size);
    }
    int pos = 8;
    EXPECT_EQ(telegram.ReadByte(pos), 0xFE);
    EXPECT_EQ(telegram.GetSignedByte(8), -2);
}

TEST(TelegramCodecs, Texts)
{
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {});
    int pos = 8;
    std::string text = " abc ";
    // The last flag trims the blanks at both ends, so the count in front of the text is 3, not 5.
    // That count takes two bytes, low byte first.
    EXPECT_TRUE(telegram.TransferString16(pos, text, true, true, true));
    EXPECT_EQ(pos, 13);
    EXPECT_EQ(Bytes(telegram, 8, 13), (std::vector<std::uint8_t>{3, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(telegram.GetLength(), 13);

    std::string umlaut = "Z\xC3\xBCrich"; // UTF-8 in the program, one byte per letter on the wire
    EXPECT_TRUE(telegram.TransferString16(pos, umlaut, true, true, false));
    EXPECT_EQ(telegram.GetLength(), 13 + 2 + 6);

    pos = 8;
    std::string read;
    EXPECT_TRUE(telegram.TransferString16(pos, read, false, false, false));
    EXPECT_EQ(read, "abc");
    EXPECT_TRUE(telegram.TransferString16(pos, read, false, false, false));
    // Reading turns the code page bytes back into UTF-8, so the text compares equal to the 7-byte
    // original although 6 bytes were sent.
    EXPECT_EQ(read, umlaut);
    EXPECT_EQ(pos, 21);

    // SetString: at most `maximum` bytes, no terminating 0.
    telegram.SetByte(25, 0x99);
    EXPECT_TRUE(telegram.SetString(21, "abcdef", 4, true));
    EXPECT_EQ(Bytes(telegram, 21, 26), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 0x99}));
    EXPECT_EQ(telegram.GetLength(), 25);
}

TEST(TelegramCodecs, ATextEndsAtAZeroByte)
{
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {5, 0, 'a', 'b', 0, 'c', 'd', 0x42});
    int pos = 8;
    std::string text;
    EXPECT_TRUE(telegram.TransferString16(pos, text, false, false, false));
    EXPECT_EQ(text, "ab");
    // The position follows the count and not the shortened text: 8 + 2 + 5 = 15, which is where
    // the next field, 0x42, begins.
    EXPECT_EQ(pos, 15);
}

TEST(TelegramCodecs, ReadsStayWithinTheTelegramsData)
{
    // L = 12: d8 .. d11 are data; the bytes behind them are not.
    CKplTelegram telegram;
    FillIfeTelegram(telegram, {0x20, 0x00, 'x', 'y'});
    // SetByte does not move L, so this value lies just behind the data and would show up in a read
    // that ignores L.
    telegram.SetByte(12, 0x7F);
    struct Case {
        const char* name;
        // Gives true if the read succeeded or left something in its output. The outputs start with
        // non-empty values, so a failed read also has to clear them.
        std::function<bool(int& pos)> read;
        int pos;
        // A failed read still passes the whole field: 4 bytes from d10 end at 14, and the text
        // count 0x0020 from d8 ends at 10 + 32 = 42.
        int posAfter;
    };
    const Case cases[] = {
        {"byte behind L",
         [&](int& p) {
             std::uint8_t v = 1;
             bool ok = telegram.TransferByte(p, v, false, false);
             return ok || v != 0;
         },
         12, 13},
        {"int crossing L",
         [&](int& p) {
             int v = 1;
             bool ok = telegram.TransferInt(p, v, false, 4, true, false);
             return ok || v != 0;
         },
         10, 14},
        {"negative position",
         [&](int& p) {
             int v = 1;
             bool ok = telegram.TransferInt(p, v, false, 2, true, false);
             return ok || v != 0;
         },
         -1, 1},
        {"text longer than the data",
         [&](int& p) {
             std::string t = "old";
             bool ok = telegram.TransferString16(p, t, false, false, false);
             return ok || !t.empty();
         },
         8, 10 + 0x20},
        {"text length field behind L",
         [&](int& p) {
             std::string t = "old";
             bool ok = telegram.TransferString16(p, t, false, false, false);
             return ok || !t.empty();
         },
         11, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pos = c.pos;
        EXPECT_FALSE(c.read(pos)) << "read succeeded or returned data";
        EXPECT_EQ(pos, c.posAfter);
    }
    int pos = 12;
    EXPECT_EQ(telegram.ReadByte(pos), 0);
    pos = 11;
    EXPECT_EQ(telegram.ReadInt16(pos, true), 0);
    EXPECT_EQ(telegram.GetSignedByte(12), 0);
    EXPECT_EQ(telegram.GetSignedByte(-5), 0);

    // A count with its top bit set reads as empty and passes only the count.
    CKplTelegram negative;
    // The count 00 80 is 0x8000, negative as a signed 16-bit number. Moving by it would send the
    // position backwards, so the position stops at 8 + 2 = 10.
    FillIfeTelegram(negative, {0x00, 0x80, 'a'});
    pos = 8;
    std::string text = "old";
    EXPECT_FALSE(negative.TransferString16(pos, text, false, false, false));
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(pos, 10);
}

TEST(TelegramCodecs, WritesKeepRoomForTheCrc)
{
    CKplTelegram telegram(20); // d0 .. d17 writable, d18 and d19 for the CRC
    FillIfeTelegram(telegram, {});
    int pos = 16;
    int value = 0x0102;
    EXPECT_TRUE(telegram.TransferInt(pos, value, true, 2, true, false));
    pos = 17;
    // Two bytes from d17 would reach into d18. The write is refused and L stays 8 although the
    // call asked to extend it, but the position still moves to 19.
    EXPECT_FALSE(telegram.TransferInt(pos, value, true, 2, true, true));
    EXPECT_EQ(pos, 19);
    EXPECT_EQ(telegram.GetByte(18), 0);
    EXPECT_EQ(telegram.GetLength(), 8);

    const std::uint8_t block[12] = {};
    // Twelve bytes from d8 would end at 20, past the limit of 18; the ten bytes of the next call
    // end exactly there.
    EXPECT_FALSE(telegram.SetData(8, block, 12, true));
    EXPECT_TRUE(telegram.SetData(8, block, 10, true));
    std::string text = "abcdefgh";
    pos = 10;
    // Count and text need 2 + 8 bytes from d10, which ends at 20. The refusal leaves L at the 18
    // set by the block before.
    EXPECT_FALSE(telegram.TransferString16(pos, text, true, true, false));
    EXPECT_EQ(telegram.GetLength(), 18);
    EXPECT_FALSE(telegram.SetString(-1, "a", 1, false));
}
