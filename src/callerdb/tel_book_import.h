#pragma once
// The reading part of a phone-book import: the file read, its header and size
// checked, its entry lines counted and merged into a copy of the entries that
// stay. It touches nothing of the phone book, so it can run on a thread of its
// own while the window's events go on (and may change or destroy the phone
// book); the phone book puts the result in place afterwards.
#include "callerdb/basic_tel_book_base.h"
#include "callerdb/tel_book_file.h"
#include "unit/unit_messages.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// The unit's listing keeps a file's size in 24 bits: the phone book's block
// (three header bytes, then a marker byte and the stored form of each entry)
// cannot be larger.
inline constexpr std::size_t kTelBookHeaderBytes = 3;
inline constexpr std::size_t kTelBookMaxImageBytes = 0xFFFFFF;
// The fewest bytes an imported entry takes in the block: its marker, a name of
// one letter and its zero, the flags, the empty AuxText's zero, the type, and
// the numbers (the empty part 0's zero, a number of one digit, its zero).
inline constexpr std::size_t kTelBookMinEntryBytes = 9;
inline constexpr const char* kTelBookImportCaption = "Phone Book Import";

// What an import starts from, taken on the window's thread.
struct ImportJob {
    std::string path;
    CTelBookEntryData model; // an entry of the phone book's type
    std::shared_ptr<const CBasicTelBookBase::EntryMap> stored;
    std::size_t maxImageBytes = kTelBookMaxImageBytes;
};

// What the reading found, handed to the window's thread once it has ended.
struct ImportReading {
    struct Refusal {
        std::string text;
        std::string caption;
        unsigned boxType = kMessageBoxOk;
    };
    std::optional<Refusal> refusal; // the file is not imported, for this reason
    CBasicTelBookBase::EntryMap merged;
    bool startEmpty = true;
    int wrong = 0;
    bool blackListDropped = false;
    bool cancelled = false;
    bool outOfMemory = false;
    std::vector<int> cutLines;
    TelBookFileContent content;
};

// Reads the file, checks its header and size, asks whether the old entries
// go, and merges the file's lines into a copy of what stays; the block is kept
// within what one unit file can hold. ask shows a question (Yes, No, Cancel)
// and waits for its answer; total is set once the entry lines are counted;
// stop ends the reading as cancelled.
ImportReading ReadImport(const ImportJob& job, const std::stop_token& stop, std::atomic<std::size_t>& done,
                         std::atomic<std::size_t>& total, const std::function<int(const std::string&)>& ask);
