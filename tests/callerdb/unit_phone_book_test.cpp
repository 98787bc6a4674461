#include "callerdb/callerdb_unit_adapter.h"
#include "callerdb/ly_tel_book_base.h"
#include "unit/line_call_state.h"
#include "unit/qx4.h"
#include "unit/unit_phone_book.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace std::string_view_literals;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Without the caller-database layer the unit object holds an empty phone book:
// it still checks headers and writes a valid empty file.
TEST(UnitPhoneBook, PlainBaseIsAnEmptyPhoneBook)
{
    UnitPhoneBook book;
    std::uint32_t consumed = 0;
    EXPECT_EQ(book.ReadImage(Bytes("\x01\x02\x39\xFF"
                                   "Studio\0\0\0\x01\0"
                                   "1\0"sv),
                             consumed),
              0);
    EXPECT_EQ(consumed, 17u);
    EXPECT_EQ(book.GetType(), 57u);
    EXPECT_EQ(book.GetEntryCount(), 0u);
    EXPECT_EQ(book.ReadImage(Bytes("\x01\x02\x36"sv), consumed), -17);
    EXPECT_EQ(book.ReadImage(Bytes("\x01\x02"sv), consumed), -16);
    EXPECT_EQ(book.GetType(), 57u);

    std::vector<std::uint8_t> buffer(book.GetImageSize());
    std::uint32_t written = 0;
    ASSERT_EQ(book.WriteImage(buffer, written), 0);
    EXPECT_EQ(buffer, Bytes("\x01\x02\x32"sv));
    EXPECT_EQ(book.WriteImage(std::span(buffer).first(2), written), -16);
    EXPECT_EQ(written, 0u);

    book.Reset();
    EXPECT_EQ(book.GetType(), 50u);
}

TEST(UnitPhoneBook, TheCallerDatabaseServicesGiveTheFullPhoneBook)
{
    UnitServices services;
    AddTelBookFactory(services);
    const std::unique_ptr<UnitPhoneBook> book = CreateUnitPhoneBook(services.makePhoneBook);
    EXPECT_NE(dynamic_cast<CLyTelBookBase*>(book.get()), nullptr);
    // Without a factory the plain base.
    const std::unique_ptr<UnitPhoneBook> plain = CreateUnitPhoneBook(UnitServices().makePhoneBook);
    EXPECT_EQ(dynamic_cast<CLyTelBookBase*>(plain.get()), nullptr);
    ASSERT_NE(plain, nullptr);
}

// Each unit keeps the services it was built with: one with the caller
// database's and one with the plain ones live side by side.
TEST(UnitPhoneBook, EachUnitHasTheKindsOfItsOwnServices)
{
    UnitServices services;
    AddCallerDatabaseServices(services);
    CQx4 full(services);
    CQx4 plain;
    full.CreateDataModel();
    plain.CreateDataModel();
    EXPECT_NE(dynamic_cast<CLyTelBookBase*>(full.GetPhoneBook()), nullptr);
    EXPECT_EQ(dynamic_cast<CLyTelBookBase*>(plain.GetPhoneBook()), nullptr);
    // Every line, the spare one too, keeps a record of its unit's kind.
    for (int line = 0; line <= CKplBase::kLineCount; ++line) {
        EXPECT_NE(GetLineCallerInfo(full.GetLines().GetLine(line).GetCallerRecord()), nullptr) << line;
        EXPECT_EQ(GetLineCallerInfo(plain.GetLines().GetLine(line).GetCallerRecord()), nullptr) << line;
    }
}

} // namespace
