// The CAPI message codec: what the decoder takes from a driver's bytes, what
// it refuses, and the layout of the DATA_B3_REQ the application writes.
#include <gtest/gtest.h>

#include "link/capi_message.h"

namespace {

TEST(CapiMessageCodec, DecodesTheMessagesTheApplicationHandles)
{
    // A confirmation with a nonzero info word still decodes; judging the info is left to the
    // caller.
    const auto conf =
        DecodeCapiMessage(CapiMessageWriter(7, capi::kConnect, capi::kConf, 3, 0x0101).Word(0x2002).Finish());
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->applicationId, 7);
    EXPECT_EQ(conf->number, 3);
    EXPECT_EQ(conf->address, 0x0101u);
    EXPECT_EQ(conf->info, 0x2002);

    // In this confirmation the data handle stands before the info word, so the decoder cannot read
    // info from the same place as in the CONNECT confirmation.
    const auto dataConf = DecodeCapiMessage(
        CapiMessageWriter(7, capi::kDataB3, capi::kConf, 0, 0x10101).Word(0x1003).Word(0x0001).Finish());
    ASSERT_TRUE(dataConf);
    EXPECT_EQ(dataConf->dataHandle, 0x1003);
    EXPECT_EQ(dataConf->info, 1);

    const std::uint8_t calling[] = {0x00, 0x80, '8', '9', '1'};
    // The calling number is the second struct, so the decoder has to step over the first by its
    // length to find it.
    const auto connect = DecodeCapiMessage(CapiMessageWriter(7, capi::kConnect, capi::kInd, 9, 0x0201)
                                               .Word(2)
                                               .Struct(std::vector<std::uint8_t>{0x80, '1'})
                                               .Struct(calling)
                                               .EmptyStruct()
                                               .Finish());
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->cipValue, 2);
    // Decoded structs keep their length byte: two leading bytes and three digits make 5.
    EXPECT_EQ(connect->callingPartyNumber, (CapiBytes{5, 0x00, 0x80, '8', '9', '1'}));

    const std::uint8_t cause[] = {0x80, 0x90};
    const auto info =
        DecodeCapiMessage(CapiMessageWriter(7, capi::kInfo, capi::kInd, 4, 0x0101).Word(8).Struct(cause).Finish());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->infoNumber, 8);
    EXPECT_EQ(info->infoElement, (CapiBytes{2, 0x80, 0x90}));

    const std::uint8_t payload[] = {0xAA, 0xBB, 0xCC};
    const auto data = DecodeCapiMessage(CapiMessageWriter(7, capi::kDataB3, capi::kInd, 5, 0x10101)
                                            .Dword(0)
                                            .Word(3)
                                            .Word(0x42)
                                            .Word(0)
                                            .Qword(0)
                                            .Finish(payload));
    ASSERT_TRUE(data);
    // The length covers the message without its payload: 12 header bytes, 4 + 2 + 2 + 2 for the
    // first four fields and 8 for the 64-bit one, 30 in all. The payload starts right behind it.
    EXPECT_EQ(data->length, 30);
    EXPECT_EQ(data->dataHandle, 0x42);
    EXPECT_EQ(data->data, (CapiBytes{0xAA, 0xBB, 0xCC}));

    // A struct with the 16-bit length form.
    const auto longInfo = DecodeCapiMessage(
        CapiMessageWriter(7, capi::kInfo, capi::kInd, 4, 0x0101).Word(0x18).Struct(CapiBytes(300, 1)).Finish());
    ASSERT_TRUE(longInfo);
    // The long form puts three bytes in front of the content, an escape byte and a 16-bit length,
    // so 300 bytes become 303.
    EXPECT_EQ(longInfo->infoElement.size(), 303u);
}

TEST(CapiMessageCodec, RefusesTruncatedMessages)
{
    // A valid message of 12 + 2 + 3 = 17 bytes, from which the next three cases differ in the low
    // byte of the total length alone.
    const CapiBytes info =
        CapiMessageWriter(7, capi::kInfo, capi::kInd, 4, 0x0101).Word(8).Struct(CapiBytes{0x80, 0x90}).Finish();
    // The message claims 18 bytes but the buffer ends after 17.
    CapiBytes lengthPastEnd = info;
    lengthPastEnd[0] = static_cast<std::uint8_t>(info.size() + 1);
    // With a total of 16 the struct runs one byte past the message, and this must be refused
    // although that byte is in the buffer.
    CapiBytes structPastLength = info;
    structPastLength[0] = static_cast<std::uint8_t>(info.size() - 1);
    // A total of 8 cannot hold the 12-byte header.
    CapiBytes headerBelowMinimum = info;
    headerBelowMinimum[0] = 8;
    // The length field announces three payload bytes and two follow.
    const CapiBytes dataMissing = CapiMessageWriter(7, capi::kDataB3, capi::kInd, 5, 0x10101)
                                      .Dword(0)
                                      .Word(3)
                                      .Word(0x42)
                                      .Word(0)
                                      .Finish(CapiBytes{1, 2});
    // The message ends with its header, so there is no info word to read.
    const CapiBytes confWithoutInfo = CapiMessageWriter(7, capi::kConnect, capi::kConf, 3, 0x0101).Finish();

    // The 11 zero bytes are one short of a header, which checks the lower size limit at its edge.
    for (const CapiBytes& bytes : {CapiBytes{}, CapiBytes(11, 0), lengthPastEnd, structPastLength, headerBelowMinimum,
                                   dataMissing, confWithoutInfo})
        EXPECT_FALSE(DecodeCapiMessage(bytes)) << bytes.size();
}

TEST(CapiMessageCodec, DataB3RequestCarriesItsDataBehindTheMessage)
{
    const std::uint8_t payload[] = {1, 2, 3, 4};
    const CapiBytes bytes = EncodeDataB3Req(7, 0, 0x00010101, payload, 0x1002, 0);
    // The payload is appended to the 30-byte message but not counted in its length field, so byte
    // 0 stays 30 while the buffer holds 34.
    ASSERT_EQ(bytes.size(), 30u + 4u);
    EXPECT_EQ(bytes[0], 30);
    EXPECT_EQ(bytes[4], capi::kDataB3);
    EXPECT_EQ(bytes[5], capi::kReq);
    EXPECT_EQ(bytes[capi::kDataB3LengthOffset], 4);
    EXPECT_EQ(bytes[18], 0x02); // handle, low byte first
    EXPECT_EQ(bytes[19], 0x10);
    EXPECT_EQ(CapiBytes(bytes.begin() + 30, bytes.end()), (CapiBytes{1, 2, 3, 4}));
}

} // namespace
