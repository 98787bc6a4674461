#include "tel_book_test_support.h"

#include "app/work_progress.h"
#include "callerdb/ly_tel_book_base.h"
#include "callerdb/tel_book_file.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Answers the import's boxes in order and records every box shown.
struct ScriptedAnswers {
    std::deque<int> answers;
    std::vector<UnitMessage> shown;
    std::vector<std::thread::id> threads;
    TelBookAsk Ask()
    {
        return [this](const UnitMessage& message) {
            shown.push_back(message);
            threads.push_back(std::this_thread::get_id());
            if (message.boxType != CLyTelBookBase::kYesNoCancel || answers.empty())
                return 1;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const UnitMessage& message : shown)
            texts.push_back(message.text);
        return texts;
    }
};

// The progress window's stand-in: what it was shown, and Cancel when the
// test presses it.
struct ProgressWindow {
    bool cancelled = false;
    int shown = 0;
    std::size_t total = 0;
    std::function<void()> onShow; // what the window's events do meanwhile
    MakeWorkProgress Make()
    {
        struct Shown : WorkProgress {
            explicit Shown(ProgressWindow& window) : window(window) {}
            void Show(std::size_t, std::size_t total) override
            {
                ++window.shown;
                window.total = total;
                if (window.onShow)
                    window.onShow();
            }
            bool Cancelled() const override { return window.cancelled; }
            ProgressWindow& window;
        };
        return [this](const std::string&) {
            return std::make_unique<Shown>(*this);
        };
    }
};

class TelBookFile : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = dir / name;
        EXPECT_TRUE(platform::WriteFileAtomically(path, bytes));
        return path;
    }
    std::string Read(const std::string& path)
    {
        std::string bytes;
        EXPECT_EQ(platform::ReadWholeFile(path, bytes), platform::ReadStatus::Ok);
        return bytes;
    }
    std::map<std::string, std::string> Numbers(const CLyTelBookBase& book)
    {
        std::map<std::string, std::string> numbers;
        for (const auto& [name, entry] : book.GetEntries())
            numbers[name] = entry.GetNumberPart(1);
        return numbers;
    }

    testsupport::TempDir dir;
    ScriptedAnswers answers;
    CLyTelBookBase book{answers.Ask()};
};

TEST_F(TelBookFile, AnEmptyPhoneBookExportsTheTwoHeaderLinesAndImportsAsEmpty)
{
    const std::string path = dir / "TelBook.csv";
    ASSERT_TRUE(book.Export(path));
    EXPECT_EQ(Read(path), "LY;1;2;windows-1252\r\nName;Flags;Type;Number\r\n");
    CLyTelBookBase other(answers.Ask());
    ASSERT_TRUE(other.Import(path));
    EXPECT_EQ(other.GetEntryCount(), 0u);
    EXPECT_TRUE(answers.shown.empty());
}

TEST_F(TelBookFile, ExportAndImportCarryTheEntries)
{
    CTelBookEntryData studio = tel_book_test::MakeStudio();
    CTelBookEntryData cafe = book.MakeEntry();
    cafe.SetName("Café Müller");
    cafe.SetFlags(3);
    cafe.SetType(0);
    cafe.SetNumberPart(1, "+49 30 1234");
    ASSERT_TRUE(book.SetEntry(studio));
    ASSERT_TRUE(book.SetEntry(cafe));
    const std::string path = dir / "TelBook.csv";
    ASSERT_TRUE(book.Export(path));
    EXPECT_THAT(Read(path), HasSubstr("Caf\xE9 M\xFCller;3;0;+49 30 1234\r\n")) << "code page 1252";

    CLyTelBookBase other(answers.Ask());
    ASSERT_TRUE(other.Import(path));
    ASSERT_EQ(other.GetEntryCount(), 2u);
    EXPECT_TRUE(other.Lookup("Studio")->IsEqual(studio));
    EXPECT_TRUE(other.Lookup("Café Müller")->IsEqual(cafe));
    EXPECT_TRUE(answers.shown.empty());

    // A name with the field separator is written, and said not to come back whole.
    CTelBookEntryData split = book.MakeEntry();
    split.SetName("Studio;B");
    split.SetType(1);
    split.SetNumberPart(1, "5");
    ASSERT_TRUE(book.SetEntry(split));
    ASSERT_TRUE(book.Export(path));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_THAT(answers.shown[0].text, HasSubstr("\nStudio;B"));

    // Of many such entries a screenful is named, then the count of the rest.
    for (int i = 0; i < 30; ++i) {
        split.SetName("Split;" + std::to_string(i));
        ASSERT_TRUE(book.SetEntry(split));
    }
    answers.shown.clear();
    ASSERT_TRUE(book.Export(path));
    ASSERT_EQ(answers.shown.size(), 1u);
    const std::string& text = answers.shown[0].text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21) << text;
    EXPECT_THAT(text, ::testing::EndsWith("\n11 more entries."));
}

// Names and numbers whose Windows-1252 bytes happen to form UTF-8 come back
// from their export as they were: the file says which character set it is in.
TEST_F(TelBookFile, EveryExportedEntryImportsAgainWhateverItsBytesLookLike)
{
    const std::pair<const char*, const char*> entries[] = {
        {"x\rnArn@", "\xC3\x8C\xC2\xAF"},  // "Ì¯": CC AF in Windows-1252
        {"M\xC3\x83\xC2\xBCller", "0301"}, // "MÃ¼ller": C3 BC reads as "ü"
        {"Studio", "\xC3\x82\xC2\xB0"},    // "Â°"
    };
    for (const auto& [name, number] : entries) {
        CLyTelBookBase exported(answers.Ask());
        CTelBookEntryData entry = exported.MakeEntry();
        entry.SetName(name);
        entry.SetFlags(0);
        entry.SetType(1);
        entry.SetNumberPart(1, number);
        ASSERT_TRUE(exported.SetEntry(entry));
        const std::string path = dir / "TelBook.csv";
        ASSERT_TRUE(exported.Export(path));
        CLyTelBookBase imported(answers.Ask());
        ASSERT_TRUE(imported.Import(path));
        EXPECT_EQ(Numbers(imported), (std::map<std::string, std::string>{{name, number}})) << name;
    }
    EXPECT_TRUE(answers.shown.empty()) << ::testing::PrintToString(answers.Texts());

    // What the unit's older software and older versions of this program wrote
    // names no character set: Windows-1252 it stays, and a file may also name
    // UTF-8 for itself.
    const std::string files[] = {"LY;1;2\r\nName;Flags;Type;Number\r\nCaf\xE9;0;1;0301\r\n",
                                 "LY;1;2;UTF-8\r\nName;Flags;Type;Number\r\nCaf\xC3\xA9;0;1;0301\r\n",
                                 "LY;1;2;Windows-1252\r\nName;Flags;Type;Number\r\nCaf\xE9;0;1;0301\r\n"};
    for (const std::string& file : files) {
        CLyTelBookBase imported(answers.Ask());
        ASSERT_TRUE(imported.Import(Write("named.csv", file)));
        EXPECT_EQ(Numbers(imported), (std::map<std::string, std::string>{{"Caf\xC3\xA9", "0301"}})) << file;
    }
    EXPECT_TRUE(answers.shown.empty()) << ::testing::PrintToString(answers.Texts());
}

// A file a spreadsheet saved as UTF-8, with or without the byte-order mark,
// keeps its names; a Windows-1252 file reads as before.
TEST_F(TelBookFile, Utf8FilesImportWithTheirNamesIntact)
{
    const std::string lines =
        "Name;Flags;Type;Number\r\nCaf\xC3\xA9 M\xC3\xBCller;0;1;0301\r\n\xC3\x98rsted;0;1;0302\r\n";
    const std::string files[] = {
        "\xEF\xBB\xBFLY;1;2\r\n" + lines, "LY;1;2\r\n" + lines,
        "LY;1;2\r\nName;Flags;Type;Number\r\nCaf\xE9 M\xFCller;0;1;0301\r\n\xD8rsted;0;1;0302\r\n"};
    for (const std::string& file : files) {
        CLyTelBookBase imported(answers.Ask());
        ASSERT_TRUE(imported.Import(Write("utf8.csv", file))) << ::testing::PrintToString(answers.Texts());
        EXPECT_EQ(Numbers(imported), (std::map<std::string, std::string>{{"Café Müller", "0301"}, {"Ørsted", "0302"}}));
    }
    EXPECT_TRUE(answers.shown.empty());

    // Windows-1252 has no lone combining mark: such a name or number would be
    // empty in the unit's file, and its export would not import again.
    CLyTelBookBase marks(answers.Ask());
    ASSERT_TRUE(marks.Import(
        Write("marks.csv", "\xEF\xBB\xBFLY;1;2\r\n" + lines + "Mark;0;1;\xCC\xAF\r\n\xCC\xAF;0;1;0303\r\n")));
    EXPECT_EQ(Numbers(marks), (std::map<std::string, std::string>{{"Café Müller", "0301"}, {"Ørsted", "0302"}}));
    EXPECT_THAT(answers.Texts(), ElementsAre("2 wrong phone book entries found!"));
}

// An import that would leave a block larger than one unit file stops with a
// message, however far it got, and changes nothing.
TEST_F(TelBookFile, AnImportBeyondWhatTheUnitHoldsChangesNothing)
{
    // Small enough to be read: the block's limit is reached part-way through it.
    std::string file = "LY;1;2\r\nName;Flags;Type;Number\r\n";
    for (int i = 0; i < 100; ++i)
        file += "Entry " + std::to_string(i) + ";0;1;030" + std::to_string(i) + "\r\n";
    ASSERT_LT(file.size(), 3000u);
    const std::string path = Write("big.csv", file);
    CLyTelBookBase small(answers.Ask(), 1000);
    ASSERT_TRUE(small.SetEntry(tel_book_test::MakeStudio()));
    answers.answers = {CLyTelBookBase::kAnswerNo};
    EXPECT_FALSE(small.Import(path));
    ASSERT_EQ(answers.shown.size(), 2u);
    EXPECT_THAT(answers.shown[1].text, HasSubstr("more entries than the unit's phone book can hold"));
    EXPECT_THAT(answers.shown[1].text, HasSubstr("Nothing was imported"));
    EXPECT_EQ(small.GetEntryCount(), 1u);
    EXPECT_TRUE(small.Lookup("Studio")->IsEqual(tel_book_test::MakeStudio()));
    EXPECT_LE(small.GetImageSize(), 1000u);

    // The real limit takes the same file.
    CLyTelBookBase unitSized(answers.Ask());
    EXPECT_TRUE(unitSized.Import(path));
    EXPECT_EQ(unitSized.GetEntryCount(), 100u);
}

// A file too large to fit the block however its lines read is refused on its
// size before it is read, and before anything is asked.
TEST_F(TelBookFile, AFileTooLargeToFitIsRefusedBeforeItIsRead)
{
    std::string lines = "LY;1;2\r\nName;Flags;Type;Number\r\n";
    for (int i = 0; lines.size() <= 3064; ++i)
        lines += "Entry " + std::to_string(i) + ";0;1;030" + std::to_string(i) + "\r\n";
    const std::string sparse = dir / "sparse.csv";
    ASSERT_TRUE(platform::WriteFileAtomically(sparse, "LY;1;2\r\n"));
    ASSERT_EQ(::truncate(sparse.c_str(), 63 << 20), 0);
    struct Case {
        std::string path;
        std::size_t maxImageBytes;
    };
    const Case cases[] = {{Write("lines.csv", lines), 1000}, {sparse, kTelBookMaxImageBytes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        answers.shown.clear();
        CLyTelBookBase limited(answers.Ask(), c.maxImageBytes);
        ASSERT_TRUE(limited.SetEntry(tel_book_test::MakeStudio()));
        EXPECT_FALSE(limited.Import(c.path));
        ASSERT_EQ(answers.shown.size(), 1u) << ::testing::PrintToString(answers.Texts());
        EXPECT_EQ(answers.shown[0].text,
                  "The file \"" + c.path +
                      "\" holds more entries than the unit's phone book can hold (its file takes "
                      "at most " +
                      std::to_string(c.maxImageBytes) + " bytes). Nothing was imported.");
        EXPECT_EQ(limited.GetEntryCount(), 1u);
    }
}

// The entry lines are the lines after the two header lines that are not
// empty: as many as the lines the import reads.
TEST(TelBookFileLines, AreCountedAsTheImportReadsThem)
{
    const std::string files[] = {
        "",
        "LY;1;2",
        "LY;1;2\r\nName;Flags;Type;Number\r\n",
        "LY;1;2\r\nName;Flags;Type;Number\r\na;0;1;1\r\n\r\n\r\nb;0;1;2",
        "\xEF\xBB\xBFLY;1;2\nName\n\n\r\n\nc;0;1;3\n;;;\nd\n",
        "Phonebook FileVersion:;2\n\na;1\n\n",
    };
    const std::size_t counts[] = {0, 0, 0, 2, 3, 1};
    for (std::size_t i = 0; i < std::size(files); ++i) {
        SCOPED_TRACE(files[i]);
        EXPECT_EQ(CountTelBookEntryLines(files[i]), counts[i]);
        if (counts[i] > 0)
            EXPECT_EQ(ParseTelBookFile(files[i], 50, 2).lines.size(), counts[i]);
    }
}

// A file with more entry lines than the block has room for the smallest
// entries is refused on their count, before its lines are read and before
// anything is asked; empty lines do not count. One line fewer is read as ever.
TEST_F(TelBookFile, AFileWithMoreEntryLinesThanFitIsRefusedOnTheirCount)
{
    // The smallest entry an import makes takes kTelBookMinEntryBytes.
    CLyTelBookBase smallest;
    ASSERT_TRUE(smallest.Import(Write("smallest.csv", "LY;1;2\r\nName;Flags;Type;Number\r\na;0;0;1\r\n")));
    EXPECT_EQ(smallest.GetImageSize(), kTelBookHeaderBytes + kTelBookMinEntryBytes);

    // Lines without a number, each followed by an empty line.
    const auto linesWithoutNumbers = [](std::size_t lines) {
        std::string text = "LY;1;2\r\nName;Flags;Type;Number\r\n";
        for (std::size_t i = 0; i < lines; ++i)
            text += "x;0;1;\r\n\r\n";
        return text;
    };
    // 1000 bytes hold the header and 110 of the smallest entries.
    const std::string over = Write("over.csv", linesWithoutNumbers(111));
    CLyTelBookBase limited(answers.Ask(), 1000);
    ASSERT_TRUE(limited.SetEntry(tel_book_test::MakeStudio()));
    EXPECT_FALSE(limited.Import(over));
    EXPECT_THAT(answers.Texts(), ElementsAre("The file \"" + over +
                                             "\" has 111 entry lines, more than the unit's phone book can hold (at "
                                             "most 110 entries). Nothing was imported."));
    EXPECT_EQ(answers.shown[0].boxType, kMessageBoxIconStop);
    EXPECT_EQ(limited.GetEntryCount(), 1u);

    answers.shown.clear();
    answers.answers = {CLyTelBookBase::kAnswerNo};
    EXPECT_TRUE(limited.Import(Write("most.csv", linesWithoutNumbers(110))));
    EXPECT_THAT(answers.Texts(),
                ElementsAre("Do you want to delete the old Phone Book?", "110 wrong phone book entries found!"));

    // The unit's own limit: a few megabytes of one-letter lines are refused
    // without being read line by line.
    const std::size_t most = (kTelBookMaxImageBytes - kTelBookHeaderBytes) / kTelBookMinEntryBytes;
    std::string lines = "LY;1;2\r\nName;Flags;Type;Number\r\n";
    lines.reserve(lines.size() + 2 * (most + 1));
    for (std::size_t i = 0; i <= most; ++i)
        lines += "x\n";
    answers.shown.clear();
    EXPECT_FALSE(book.Import(Write("unit.csv", lines)));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_THAT(answers.shown[0].text, HasSubstr(std::to_string(most + 1) + " entry lines"));
}

// The names and paths the import quotes keep to their lines and their direction.
TEST_F(TelBookFile, QuotedNamesAndPathsKeepToTheirLines)
{
    const std::string name = "Eve\u202Ex\u2028y";
    answers.answers = {CLyTelBookBase::kAnswerNo};
    ASSERT_TRUE(
        book.Import(Write("names.csv", "\xEF\xBB\xBFLY;1;2\r\nName\r\n" + name + ";0;1;1\r\n" + name + ";0;1;2\r\n")));
    EXPECT_THAT(answers.Texts(), ElementsAre("There is already an entry with the name\n\nEve?x?y.\n\nDo you want to "
                                             "replace it with\n\nEve?x?y?"));

    answers.shown.clear();
    EXPECT_FALSE(book.Import(dir / "gone\n\u202Ecsv.csv"));
    EXPECT_THAT(answers.Texts(),
                ElementsAre("The file \"" + dir / "gone??csv.csv" + "\" cannot be imported: it does not exist."));
}

// A file that is no regular file is refused in the import's own words.
TEST_F(TelBookFile, AFileThatIsNoRegularFileIsRefusedAsAnImport)
{
    // A pipe without a writer would block an open that waits for one.
    const std::string fifo = dir / "pipe.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), std::string(dir.Path()), fifo}) {
        answers.shown.clear();
        EXPECT_FALSE(book.Import(path));
        ASSERT_EQ(answers.shown.size(), 1u) << path;
        EXPECT_THAT(answers.shown[0].text, HasSubstr(path));
        EXPECT_THAT(answers.shown[0].text, ::testing::Not(HasSubstr("defaults")));
        EXPECT_THAT(answers.shown[0].text,
                    ::testing::AnyOf(HasSubstr("is not imported"), HasSubstr("cannot be imported")));
    }
}

// Refused access needs an ordinary user: root writes into any folder.
class TelBookFileUnprivileged : public TelBookFile {};

TEST_F(TelBookFileUnprivileged, AFailedExportLeavesTheOldFileWhole)
{
    const std::string folder = dir / "locked";
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/TelBook.csv";
    ASSERT_TRUE(platform::WriteFileAtomically(path, "old content"));
    ASSERT_TRUE(book.SetEntry(tel_book_test::MakeStudio()));
    chmod(folder.c_str(), 0500); // no new file may be made beside it
    const bool written = book.Export(path);
    chmod(folder.c_str(), 0700);
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into any folder";
    EXPECT_FALSE(written);
    EXPECT_EQ(Read(path), "old content");
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_THAT(answers.shown[0].text, HasSubstr(path));
}

TEST_F(TelBookFile, HeadersAreCheckedBeforeAnythingChanges)
{
    ASSERT_TRUE(book.SetEntry(tel_book_test::MakeStudio()));
    struct Case {
        std::string file;
        std::string message; // empty: accepted
    };
    const Case cases[] = {
        {"ly;1;2\r\nx\r\n", ""},
        {"LY;2;2\r\nx\r\n", "Wrong import file version!"},
        {"LY;1;3\r\nx\r\n", "Wrong file version!"},
        {"Phonebook FileVersion:;3\r\nx\r\n", "Wrong file version!"},
        {"PHONEBOOK FILEVERSION:;2\r\nx\r\n", ""},
        {"Name;Flags\r\n", "Missing file header!"},
        {"", "Missing file header!"},
    };
    for (const Case& c : cases) {
        answers.shown.clear();
        answers.answers = {CLyTelBookBase::kAnswerNo};
        CLyTelBookBase copy(answers.Ask());
        ASSERT_TRUE(copy.SetEntry(tel_book_test::MakeStudio()));
        const bool imported = copy.Import(Write("h.csv", c.file));
        EXPECT_EQ(imported, c.message.empty()) << c.file;
        if (!c.message.empty()) {
            ASSERT_EQ(answers.shown.size(), 1u) << c.file;
            EXPECT_EQ(answers.shown[0].text, c.message);
        }
        EXPECT_EQ(copy.GetEntryCount(), 1u);
    }
}

TEST_F(TelBookFile, LinesOfEachFormatBecomeEntries)
{
    const std::string file = "LY;1;2\r\nName;Flags;Type;Number\r\n"
                             "Studio;300;1;123\r\n"
                             "\r\n"
                             "NoNumber;0;1;\r\n"
                             ";0;1;555\r\n"
                             "None;0;-1;777\r\n"
                             "Talk;0;2;456;extra\r\n";
    ASSERT_TRUE(book.Import(Write("c.csv", file)));
    EXPECT_EQ(Numbers(book), (std::map<std::string, std::string>{{"Studio", "123"}, {"Talk", "456"}}));
    EXPECT_EQ(book.Lookup("Studio")->GetFlags(), 44) << "the low 8 bits of 300";
    EXPECT_EQ(book.Lookup("Talk")->GetType(), 2);
    // Type -1 cannot be stored in the unit's file (its byte starts the next entry).
    EXPECT_THAT(answers.Texts(), ElementsAre("3 wrong phone book entries found!"));

    CLyTelBookBase old1(answers.Ask());
    answers.shown.clear();
    ASSERT_TRUE(old1.Import(Write("o1.csv", "Phonebook FileVersion:;1\r\nx\r\nAnna;2;0301\r\nBert;0;0402\r\n")));
    EXPECT_EQ(Numbers(old1), (std::map<std::string, std::string>{{"Anna", "0301"}, {"Bert", "0402"}}));
    EXPECT_EQ(old1.Lookup("Anna")->GetFlags(), 0);
    EXPECT_EQ(old1.Lookup("Anna")->GetType(), 1);
    EXPECT_THAT(answers.Texts(), ElementsAre("The Black List flag of one or more entries was deleted!"));

    CLyTelBookBase old2(answers.Ask());
    ASSERT_TRUE(old2.Import(Write("o2.csv", "Phonebook FileVersion:;2\r\nx\r\nCarl;0503\n")));
    EXPECT_EQ(Numbers(old2), (std::map<std::string, std::string>{{"Carl", "0503"}}));
}

TEST_F(TelBookFile, EachCutLineIsReported)
{
    const std::string longName(130, 'N');
    const std::string file = "LY;1;2\r\nName;Flags;Type;Number\r\n"
                             "Short;0;1;1\r\n" +
                             longName + ";0;1;99\r\n" + "Edge;0;1;" + std::string(127 - 9, '7') + "\r\n";
    ASSERT_TRUE(book.Import(Write("long.csv", file)));
    EXPECT_EQ(book.GetEntryCount(), 2u) << "the cut line lost its number";
    EXPECT_EQ(book.Lookup("Edge")->GetNumberPart(1), std::string(118, '7')) << "127 characters fit";
    EXPECT_THAT(answers.Texts(), ElementsAre("Line 4 is longer than 127 characters: its end was cut.\n",
                                             "1 wrong phone book entries found!"));
}

// Lines at the edges of what a line keeps, in each character set: the import
// reads only a line's start, and must read it as the whole line would read.
TEST(TelBookFileLines, KeepTheirFirst127CharactersInEachCharacterSet)
{
    using namespace std::string_literals;
    const std::string utf8 = "\xEF\xBB\xBFLY;1;2\r\nx\r\n";
    const std::string cp1252 = "LY;1;2;windows-1252\r\nx\r\n";
    const std::string a = "\u00E4";         // two bytes, one character
    const std::string smile = "\U0001F600"; // four bytes, two UTF-16 units
    struct Case {
        const char* what;
        std::string file;
        std::string name;
        std::string number;
        bool cut;
        bool wrong;
    };
    const Case cases[] = {
        {"127 ASCII characters", utf8 + "Edge;0;1;" + std::string(118, '7'), "Edge", std::string(118, '7'), false,
         false},
        {"128 ASCII characters", utf8 + "Edge;0;1;" + std::string(119, '7'), "Edge", std::string(118, '7'), true,
         false},
        {"a letter beyond ASCII as character 127", utf8 + "Edge;0;1;" + std::string(117, '7') + a, "Edge",
         std::string(117, '7') + a, false, false},
        {"a letter beyond ASCII as character 128", utf8 + "Edge;0;1;" + std::string(118, '7') + a, "Edge",
         std::string(118, '7'), true, false},
        {"a character of two units across the end", utf8 + "Edge;0;1;" + std::string(117, '7') + smile, "Edge",
         std::string(117, '7'), true, false},
        {"letters beyond ASCII only",
         utf8 + std::string("N;0;1;") +
             [&] {
                 std::string many;
                 for (int i = 0; i < 1000; ++i)
                     many += a;
                 return many;
             }(),
         "N",
         [&] {
             std::string kept;
             for (int i = 0; i < 121; ++i)
                 kept += a;
             return kept;
         }(),
         true, false},
        {"a line as long as a file", utf8 + "Long;0;1;0301" + std::string(5'000'000, '5'), "Long",
         "0301" + std::string(114, '5'), true, false},
        {"a long line beyond ASCII", utf8 + a + "Long;0;1;0301" + std::string(5'000'000, '5'), a + "Long",
         "0301" + std::string(113, '5'), true, false},
        {"127 bytes of Windows-1252", cp1252 + "\xC4" + "dge;0;1;" + std::string(118, '7'), "\u00C4dge",
         std::string(118, '7'), false, false},
        {"128 bytes of Windows-1252", cp1252 + "\xC4" + "dge;0;1;" + std::string(118, '7') + "\xE4", "\u00C4dge",
         std::string(118, '7'), true, false},
        {"a zero byte separates fields", utf8 + "Anna\0"s + "0;1;0301", "Anna", "0301", false, false},
        {"a byte that is no UTF-8", utf8 + "Bad\xFF;0;1;5", "Bad\uFFFD", "5", false, false},
        {"no number", utf8 + "Nobody;0;1;", "Nobody", "", false, true},
        {"no name", utf8 + ";0;1;5", "", "5", false, true},
        {"a name only of a mark Windows-1252 drops", utf8 + "\u0301;0;1;5", "\u0301", "5", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TelBookFileContent content = ParseTelBookFile(c.file + "\r\n", 50, 2);
        ASSERT_EQ(content.status, TelBookFileStatus::Ok);
        ASSERT_EQ(content.lines.size(), 1u);
        const TelBookFileLine& line = content.lines.front();
        EXPECT_EQ(line.lineNumber, 3);
        EXPECT_EQ(line.entry.GetName(), c.name);
        EXPECT_EQ(line.entry.GetNumberPart(1), c.number);
        EXPECT_EQ(line.cut, c.cut);
        EXPECT_EQ(line.wrong, c.wrong);
    }
}

TEST_F(TelBookFile, QuestionsDecideWhatStays)
{
    const std::string path = Write("q.csv", "LY;1;2\r\nh\r\nStudio;0;1;999\r\nNew;0;1;1\r\nStudio;0;1;888\r\n");
    ProgressWindow progress;
    const auto fresh = [&](bool behindProgress) {
        auto copy = std::make_unique<CLyTelBookBase>(answers.Ask(), kTelBookMaxImageBytes,
                                                     behindProgress ? progress.Make() : MakeWorkProgress());
        EXPECT_TRUE(copy->SetEntry(tel_book_test::MakeStudio()));
        CTelBookEntryData keep = copy->MakeEntry();
        keep.SetName("Keep");
        keep.SetType(1);
        keep.SetNumberPart(1, "42");
        EXPECT_TRUE(copy->SetEntry(keep));
        return copy;
    };
    using Map = std::map<std::string, std::string>;
    struct Case {
        std::vector<int> answers;
        bool imported;
        Map numbers;
    };
    constexpr int kYes = CLyTelBookBase::kAnswerYes;
    constexpr int kNo = CLyTelBookBase::kAnswerNo;
    constexpr int kCancel = CLyTelBookBase::kAnswerCancel;
    const Case cases[] = {
        // Delete the old phone book: the second "Studio" asks about the first.
        {{kYes, kYes}, true, Map{{"New", "1"}, {"Studio", "888"}}},
        {{kYes, kNo}, true, Map{{"New", "1"}, {"Studio", "999"}}},
        // Keep it and merge: the file's "Studio" differs from the stored one.
        {{kNo, kNo, kYes}, true, Map{{"Keep", "42"}, {"New", "1"}, {"Studio", "888"}}},
        // Cancel anywhere leaves the phone book as it was, also after merged lines.
        {{kCancel}, false, Map{{"Keep", "42"}, {"Studio", "12345"}}},
        {{kNo, kYes, kCancel}, false, Map{{"Keep", "42"}, {"Studio", "12345"}}},
        {{kYes, kCancel}, false, Map{{"Keep", "42"}, {"Studio", "12345"}}},
    };
    // Behind a progress window the lines are read on a thread of their own;
    // the questions come to this thread all the same.
    for (const bool behindProgress : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.answers) + (behindProgress ? " behind a progress window" : ""));
            answers.answers.assign(c.answers.begin(), c.answers.end());
            answers.shown.clear();
            answers.threads.clear();
            auto copy = fresh(behindProgress);
            EXPECT_EQ(copy->Import(path), c.imported);
            EXPECT_EQ(Numbers(*copy), c.numbers);
            EXPECT_TRUE(answers.answers.empty()) << "every scripted answer was asked for";
            EXPECT_THAT(answers.threads, ::testing::Each(std::this_thread::get_id()));
        }
    }
    EXPECT_GT(progress.shown, 0);
    EXPECT_EQ(progress.total, 3u);
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown[0].text, "Do you want to delete the old Phone Book?");
    EXPECT_EQ(answers.shown[0].caption, "Phone Book Import");
}

// Cancel on the progress window while the lines are read keeps nothing of
// them, not even a replacement the person agreed to a moment before. The
// reading is held at its second question, so Cancel comes mid-import.
TEST_F(TelBookFile, CancelOnTheProgressWindowLeavesThePhoneBookAsItWas)
{
    ProgressWindow progress;
    CLyTelBookBase merged(
        [&](const UnitMessage& message) {
            answers.shown.push_back(message);
            // "Keep the old phone book?" No; then Yes to the first replacement,
            // and Cancel is pressed at the same time.
            if (message.text.starts_with("There is already"))
                progress.cancelled = true;
            return message.text.starts_with("Do you want to delete") ? CLyTelBookBase::kAnswerNo
                                                                     : CLyTelBookBase::kAnswerYes;
        },
        kTelBookMaxImageBytes, progress.Make());
    ASSERT_TRUE(merged.SetEntry(tel_book_test::MakeStudio()));
    CTelBookEntryData other = merged.MakeEntry();
    other.SetName("Other");
    other.SetType(1);
    other.SetNumberPart(1, "7");
    ASSERT_TRUE(merged.SetEntry(other));
    const std::map<std::string, std::string> before = Numbers(merged);

    EXPECT_FALSE(
        merged.Import(Write("c.csv", "LY;1;2\r\nh\r\nStudio;0;1;999\r\nNew;0;1;1\r\nOther;0;1;8\r\nLast;0;1;2\r\n")));
    EXPECT_EQ(Numbers(merged), before);
    ASSERT_EQ(answers.shown.size(), 2u) << "the second question is never asked";
    EXPECT_THAT(answers.shown[1].text, HasSubstr("Studio"));
}

// The window's events, run while the import reads or asks, may close the
// unit and its phone book with it: the import then ends without touching it
// again, nor does what the window's command calls around it.
TEST_F(TelBookFile, APhoneBookGoneWhileItsImportRunsIsLeftAlone)
{
    std::string file = "LY;1;2\r\nh\r\n";
    for (int i = 0; i < 20'000; ++i)
        file += "Entry " + std::to_string(i) + ";0;1;0301\r\n";
    const std::string path = Write("gone.csv", file);
    for (const bool behindProgress : {true, false}) {
        SCOPED_TRACE(behindProgress ? "closed while the progress window turns" : "closed while a question is up");
        ProgressWindow progress;
        std::unique_ptr<CLyTelBookBase> doomed;
        std::vector<std::string> shown;
        const TelBookAsk ask = [&](const UnitMessage& message) {
            shown.push_back(message.text);
            if (!behindProgress)
                doomed.reset();
            return CLyTelBookBase::kAnswerNo;
        };
        doomed = std::make_unique<CLyTelBookBase>(ask, kTelBookMaxImageBytes,
                                                  behindProgress ? progress.Make() : MakeWorkProgress());
        progress.onShow = [&] {
            doomed.reset();
        };
        // The old entries make the import ask whether they go.
        if (!behindProgress)
            ASSERT_TRUE(doomed->SetEntry(tel_book_test::MakeStudio()));
        CLyTelBookBase* const importing = doomed.get();
        EXPECT_FALSE(importing->ImportTextFile(path, {}));
        EXPECT_EQ(doomed, nullptr);
        EXPECT_EQ(shown, behindProgress ? std::vector<std::string>{}
                                        : std::vector<std::string>{"Do you want to delete the old Phone Book?"})
            << "nothing is reported over a unit that is gone";
    }
}

// The import's reports after the read (the Black List flags dropped, the
// lines cut, the wrong entries) are boxes that run the window's events, which
// may close the unit and its phone book: no report follows the one that was
// up then, and nothing touches the phone book again.
TEST_F(TelBookFile, APhoneBookGoneWhileAReportIsUpShowsNoFurtherReport)
{
    const std::string path = Write("reports.csv", "Phonebook FileVersion:;1\r\nx\r\nAnna;2;0301\r\n" +
                                                      std::string(130, 'N') + ";0;0402\r\nBad\r\n");
    const std::vector<std::string> reports = {"The Black List flag of one or more entries was deleted!",
                                              "Line 4 is longer than 127 characters: its end was cut.\n",
                                              "2 wrong phone book entries found!"}; // the cut line lost its number
    // 0: the phone book stays, and every report shows.
    for (const std::size_t closedAt : {0u, 1u, 2u}) {
        SCOPED_TRACE(closedAt);
        std::unique_ptr<CLyTelBookBase> doomed;
        std::vector<std::string> shown;
        doomed = std::make_unique<CLyTelBookBase>([&](const UnitMessage& message) {
            shown.push_back(message.text);
            if (shown.size() == closedAt)
                doomed.reset();
            return 1;
        });
        CLyTelBookBase* const importing = doomed.get();
        EXPECT_TRUE(importing->ImportTextFile(path, {}));
        EXPECT_EQ(shown, closedAt == 0 ? reports
                                       : std::vector<std::string>(reports.begin(),
                                                                  reports.begin() + static_cast<long>(closedAt)));
    }
}

// Everything after the file is chosen runs off the window's thread: a file
// still being written when the import starts (its first half on disk, its
// writer holding it open) is read while the window's events go on, so the
// writer, which ends its write from those events, ends it before the import
// takes the file, and every entry comes in.
TEST_F(TelBookFile, TheFileIsReadWhileTheWindowsEventsGoOn)
{
    ProgressWindow progress;
    CLyTelBookBase fresh(answers.Ask(), kTelBookMaxImageBytes, progress.Make());
    std::string firstHalf = "LY;1;2\r\nh\r\n";
    std::string secondHalf;
    for (int i = 0; i < 100; ++i)
        (i < 50 ? firstHalf : secondHalf) += "Entry " + std::to_string(i) + ";0;1;0301\r\n";
    const std::string path = dir / "held.csv";
    int writer = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, firstHalf.data(), firstHalf.size()), static_cast<ssize_t>(firstHalf.size()));
    progress.onShow = [&] {
        if (writer < 0)
            return;
        EXPECT_EQ(::write(writer, secondHalf.data(), secondHalf.size()), static_cast<ssize_t>(secondHalf.size()));
        ::close(writer);
        writer = -1;
    };
    EXPECT_TRUE(fresh.Import(path));
    EXPECT_EQ(fresh.GetEntryCount(), 100u);
    EXPECT_EQ(progress.total, 100u);
    if (writer >= 0)
        ::close(writer);
}

// Cancel pressed while the import waits for the writer of its file (another
// program holds it open for writing) ends the wait at once: the progress
// window turns a few times more, not for the whole wait; nothing is imported
// or reported. The next import of the file waits for its writer again.
TEST_F(TelBookFile, CancelEndsTheWaitForTheFilesWriterAtOnce)
{
    const std::string path = Write("held.csv", "LY;1;2\r\nh\r\nNew;0;1;1\r\n");
    const int writer = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    ProgressWindow progress;
    int showsAfterCancel = 0;
    progress.onShow = [&] {
        if (progress.cancelled)
            ++showsAfterCancel;
        progress.cancelled = true;
    };
    CLyTelBookBase held(answers.Ask(), kTelBookMaxImageBytes, progress.Make());
    EXPECT_FALSE(held.Import(path));
    // The wait for the writer is 3 s and the window turns every 50 ms: the
    // bound is for a loaded machine.
    EXPECT_LT(showsAfterCancel, 20);
    EXPECT_EQ(held.GetEntryCount(), 0u);
    EXPECT_TRUE(answers.shown.empty()) << answers.shown.front().text;

    // The writer closes while the next import waits: it is read whole.
    progress.cancelled = false;
    progress.onShow = [&] {
        ::close(writer);
        progress.onShow = nullptr;
    };
    EXPECT_TRUE(held.Import(path));
    EXPECT_EQ(held.GetEntryCount(), 1u);
}

TEST_F(TelBookFile, AMissingFileIsReported)
{
    EXPECT_FALSE(book.Import(dir / "missing.csv"));
    ASSERT_EQ(answers.shown.size(), 1u);
    EXPECT_THAT(answers.shown[0].text, HasSubstr("missing.csv"));
}

} // namespace
