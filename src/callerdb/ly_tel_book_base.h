#pragma once
// The phone book that every unit object holds. The export to and import from
// the PC's text file (tel_book_file.h) belong to this class.
//
// The export writes a temporary file beside the target and renames it over the
// target only when every byte is written. The import reads the whole file into
// a copy of the phone book and puts the copy in place only when the import
// completes: a cancelled or refused import leaves the phone book as it was. Its questions
// and reports go through the ask function the phone book was made with.
#include "app/work_progress.h"
#include "callerdb/basic_tel_book_base.h"
#include "callerdb/tel_book_import.h"
#include "unit/unit_messages.h"
#include "unit/unit_phone_book.h"
#include "unit/unit_services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Shows a message box and returns the button pressed (6 Yes, 7 No, 2 Cancel, 1 OK).
using TelBookAsk = std::function<int(const UnitMessage& message)>;

class CLyTelBookBase : public CBasicTelBookBase {
public:
    static constexpr unsigned kYesNoCancel = 0x03;
    static constexpr int kAnswerYes = 6;
    static constexpr int kAnswerNo = 7;
    static constexpr int kAnswerCancel = 2;
    static constexpr const char* kImportCaption = kTelBookImportCaption;

    // Without an ask function every box takes its default answer (No for the
    // questions, so nothing is deleted or replaced).
    // maxImageBytes: the largest block the import may leave (a unit file's
    // limit; smaller only where a test wants to reach it quickly).
    // progress: where given, everything of the import from the file's read to
    // its merged entries runs on a thread of its own behind this progress
    // window, whose Cancel leaves the phone book as it was; the window's thread
    // answers meanwhile, asks the questions and at the end puts the entries in place.
    explicit CLyTelBookBase(TelBookAsk ask = {}, std::size_t maxImageBytes = kTelBookMaxImageBytes,
                            MakeWorkProgress progress = {})
        : m_ask(std::move(ask)), m_maxImageBytes(maxImageBytes), m_progress(std::move(progress))
    {
    }

    // True when the file was written; a failure is reported with its reason.
    bool Export(const std::string& path) const;
    // True when the file was read to its end and its entries put in place;
    // false when it cannot be read, has a bad header, holds more than one unit
    // file can carry, or the user cancels (the phone book is then unchanged).
    // A file with more entry lines than the block has room for entries is
    // refused on their count, before a line is read or anything is asked.
    bool Import(const std::string& path);

    bool ExportTextFile(const std::string& path) const override { return Export(path); }
    bool ImportTextFile(const std::string& path, const platform::WindowHandle& parent) override;

private:
    int Ask(const std::string& text, const std::string& caption, unsigned boxType) const;

    TelBookAsk m_ask;
    std::size_t m_maxImageBytes;
    MakeWorkProgress m_progress;
    platform::WindowHandle m_parent;
    // Gone once the phone book is: an import that runs the window's events
    // looks at it before it touches the phone book again.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// Makes every unit object built with these services hold a CLyTelBookBase
// that asks its questions through the function and shows its import's
// progress in the window that progress makes.
void AddTelBookFactory(UnitServices& services, TelBookAsk ask = {}, MakeWorkProgress progress = {});
