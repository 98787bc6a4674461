#include "controls/buttons/caption_text.h"

#include "platform/gui/draw_text.h"

#include <gtest/gtest.h>

namespace {

using namespace captions;

// The captions lay out in the cells DrawText draws in; an empty text still
// takes one line.
TEST(CaptionText, LinesAreDrawTextCells)
{
    const QFont font = MakeFont(-14, 400, 1, "Tahoma");
    EXPECT_EQ(LineHeight(font), TextCellHeight(font));
    EXPECT_EQ(TextExtent(font, "").height(), LineHeight(font));
    EXPECT_EQ(TextExtent(font, "Hold").width(), TextWidth(font, std::string_view("Hold")));
}

} // namespace
