/*
 * Follows a record of port settings through its forms: the short connection text, the binary
 * archive and the keys of a settings section. The first tests work on plain records. The fixture
 * tests go through a CV24 link, which keeps the record under "Interfaces\<section name>" in a
 * store inside a temp folder, so the section name is set before anything is loaded or saved.
 */
#include "link/v24_parameter.h"

#include "app/profile_storage.h"
#include "link/telegram_archive.h"
#include "link/v24.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ConnectionCase {
    const char* text;
    const char* port;
    int baudRate;
};

TEST(V24ParameterTest, ConnectionTexts)
{
    // The port ends at the first comma that is not the first character. The baud rate is the
    // leading number behind it, blanks skipped and trailing text ignored; with no number, or one
    // too large, 38400 is used.
    const ConnectionCase cases[] = {
        {"COM3,115200", "COM3", 115200},
        {"COM3", "COM3", 38400},
        {",9600", ",9600", 38400}, // the comma starts the text: all of it is the port
        {"COM3,", "COM3", 38400},
        {"COM3,abc", "COM3", 38400},
        {"COM3, 57600", "COM3", 57600},
        {"COM3,9600baud", "COM3", 9600},
        {"\\\\.\\COM12,19200", "\\\\.\\COM12", 19200},
        {"COM3,1200,x", "COM3", 1200},
        {"COM3,99999999999", "COM3", 38400}, // does not fit
        {"", "", 38400},
    };
    for (const auto& c : cases) {
        const CV24Parameter record = ParseV24ConnectionText(c.text);
        EXPECT_EQ(record.port, c.port) << c.text;
        EXPECT_EQ(record.baudRate, c.baudRate) << c.text;
        // The text has no place for these three, so they come out as 8 data bits, no parity, one
        // stop bit.
        EXPECT_EQ(record.dataBits, 8);
        EXPECT_EQ(record.parity, 'N');
        EXPECT_EQ(record.stopBits, 0);
    }
}

TEST(V24ParameterTest, StopBitsTexts)
{
    EXPECT_EQ(StopBitsText(0), "1");
    EXPECT_EQ(StopBitsText(1), "1.5");
    EXPECT_EQ(StopBitsText(2), "2");
    // An index out of range and a text that is not understood both fall back to one stop bit.
    EXPECT_EQ(StopBitsText(7), "1");
    EXPECT_EQ(StopBitsFromText("1.5"), 1);
    EXPECT_EQ(StopBitsFromText(" 2 "), 2);
    EXPECT_EQ(StopBitsFromText("1"), 0);
    EXPECT_EQ(StopBitsFromText("two"), 0);
    EXPECT_EQ(StopBitsFromText(""), 0);
}

// Serialize works in both directions: an empty archive is filled from the record, an archive made
// from bytes fills the record. The record is taken by value because Serialize is called on it as a
// non-const object.
std::vector<std::uint8_t> Stored(CV24Parameter record)
{
    TelegramArchive archive;
    EXPECT_TRUE(record.Serialize(archive));
    return archive.Bytes();
}

TEST(V24ParameterTest, ArchiveFormAndRoundTrip)
{
    CV24Parameter record;
    record.port = "COM3";
    record.baudRate = 115200;
    record.dataBits = 7;
    record.parity = 'E';
    record.stopBits = 2;
    // FF FE FF marks a wide string, 4 is its length in characters, and two bytes per character
    // follow, low byte first. The baud rate takes four bytes in the same order: 115200 is
    // 0x0001C200, so 00 C2 01 00. Data bits, parity and stop bit index take one byte apiece.
    const std::vector<std::uint8_t> expected{0xFF, 0xFE, 0xFF, 4,    'C',  0,    'O', 0,   'M', 0,
                                             '3',  0,    0x00, 0xC2, 0x01, 0x00, 7,   'E', 2};
    EXPECT_EQ(Stored(record), expected);

    // Long and non-ASCII ports come back as they were.
    for (const std::string& port : {std::string("\\\\.\\COM12"), std::string(300, 'x'), std::string("Gerät")}) {
        record.port = port;
        TelegramArchive loading(Stored(record));
        CV24Parameter loaded;
        ASSERT_TRUE(loaded.Serialize(loading)) << port;
        EXPECT_EQ(loaded, record);
    }
}

TEST(V24ParameterTest, LoadingTakesTheNarrowFormAndRefusesShortArchives)
{
    // Without the marker the first byte is the length of a string of single bytes. B2 belongs to
    // the port, and 80 25 00 00 is 0x2580, which is 9600.
    TelegramArchive narrow({4, 'C', 'O', 'M', 0xB2, 0x80, 0x25, 0, 0, 8, 'N', 0});
    CV24Parameter loaded;
    ASSERT_TRUE(loaded.Serialize(narrow));
    EXPECT_EQ(loaded.port, "COM\xC2\xB2"); // Windows-1252 0xB2 is superscript two
    EXPECT_EQ(loaded.baudRate, 9600);

    const CV24Parameter untouched;
    const std::vector<std::vector<std::uint8_t>> broken{
        {},
        {4, 'C', 'O'},                                      // port cut short
        {0xFF, 0xFE, 0xFF, 2, 'C', 0, 'O', 0, 0x80, 0x25},  // baud rate cut short
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0},            // two wide markers
        {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 'C', 0}, // a length the archive cannot hold
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},         // the 64-bit length escape
    };
    for (const auto& bytes : broken) {
        TelegramArchive archive(bytes);
        CV24Parameter record;
        EXPECT_FALSE(record.Serialize(archive)) << bytes.size();
        // A failed load must not leave a half-filled record. In the third case the port "CO" is
        // complete when the baud rate runs out, yet the record keeps its defaults.
        EXPECT_EQ(record, untouched);
    }
}

class V24SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = (folders.Root() / "links.dat").string();
        store.SetLocation(path, 0);
        ASSERT_TRUE(store.Load(true));
    }

    testsupport::IsolatedFolders folders;
    CProfileStorage store;
    std::string path;
};

TEST_F(V24SettingsTest, DefaultsOfAnEmptySection)
{
    CV24 link(&store);
    link.SetSectionName("Slot1RS232");
    CV24Parameter record;
    // Zero is not a usable parity, so this shows that loading replaces it with 'N' although the
    // section holds no key.
    record.parity = 0;
    link.LoadParameters(record);
    EXPECT_EQ(record.port, "COM1");
    EXPECT_EQ(record.baudRate, 38400);
    EXPECT_EQ(record.dataBits, 8);
    EXPECT_EQ(record.parity, 'N');
    EXPECT_EQ(record.stopBits, 0);
}

TEST_F(V24SettingsTest, SavedKeysAndTheirForms)
{
    CV24 link(&store);
    link.SetSectionName("Slot1RS232");
    CV24Parameter record;
    record.port = "\\\\.\\COM12";
    record.baudRate = 57600;
    record.dataBits = 7;
    record.parity = 'E';
    record.stopBits = 1;
    ASSERT_TRUE(link.SaveParameters(record));

    // A second store on the same file sees what reached the disk, not what the first one holds in
    // memory.
    CProfileStorage reloaded; // each key was saved at once
    reloaded.SetLocation(path, 0);
    ASSERT_TRUE(reloaded.Load(true));
    const std::string section = "Interfaces\\Slot1RS232";
    EXPECT_EQ(reloaded.GetString(section, "Port", ""), "\\\\.\\COM12");
    EXPECT_EQ(reloaded.GetInt(section, "BaudRate", 0), 57600);
    EXPECT_EQ(reloaded.GetInt(section, "DataBits", 0), 7);
    // Parity is stored as the number of its character, 69 for 'E', while the stop bits are stored
    // as text.
    EXPECT_EQ(reloaded.GetInt(section, "Parity", 0), 'E');
    EXPECT_EQ(reloaded.GetString(section, "StopBits", ""), "1.5");

    CV24Parameter loaded;
    link.LoadParameters(loaded);
    EXPECT_EQ(loaded, record);

    store.SetString(section, "StopBits", "2");
    link.LoadParameters(loaded);
    EXPECT_EQ(loaded.stopBits, 2);
    // An unreadable text gives index 0 and does not keep the 2 loaded just before.
    store.SetString(section, "StopBits", "one");
    link.LoadParameters(loaded);
    EXPECT_EQ(loaded.stopBits, 0);
}

TEST_F(V24SettingsTest, ConnectionTextBecomesTheSettingsAndTheNextReopen)
{
    CV24 link(&store);
    // One call selects the section, takes over the record and writes it to the store, including
    // the parity and stop bits the text does not mention.
    EXPECT_EQ(link.SetConnectionString("Slot2RS232", "COM3,115200"), 1);
    EXPECT_EQ(link.GetPortName(), "COM3");
    EXPECT_EQ(link.GetLastBaudRate(), 115200);
    const std::string section = "Interfaces\\Slot2RS232";
    EXPECT_EQ(store.GetString(section, "Port", ""), "COM3");
    EXPECT_EQ(store.GetInt(section, "BaudRate", 0), 115200);
    EXPECT_EQ(store.GetInt(section, "Parity", 0), 'N');
    EXPECT_EQ(store.GetString(section, "StopBits", ""), "1");
}

TEST_F(V24SettingsTest, ParametersThroughTheArchive)
{
    CV24 link(&store);
    link.SetSectionName("Slot1RS232");
    CV24Parameter record;
    record.port = "COM4";
    record.baudRate = 9600;
    record.parity = 'N';
    TelegramArchive loading(Stored(record));
    // Loading from an archive writes the settings into the section; storing, below, reads them
    // back and must give the same bytes.
    ASSERT_TRUE(link.SerializeParameters(loading));
    EXPECT_EQ(store.GetString("Interfaces\\Slot1RS232", "Port", ""), "COM4");

    TelegramArchive storing;
    ASSERT_TRUE(link.SerializeParameters(storing));
    EXPECT_EQ(storing.Bytes(), Stored(record));

    // The length promises nine characters and one follows. The load is refused before the stored
    // port is touched.
    TelegramArchive broken(std::vector<std::uint8_t>{9, 'C'});
    EXPECT_FALSE(link.SerializeParameters(broken));
    EXPECT_EQ(store.GetString("Interfaces\\Slot1RS232", "Port", ""), "COM4");
}

} // namespace
