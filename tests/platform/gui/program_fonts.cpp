// The windows are drawn in the program's faces (Tahoma and the like) wherever
// they are installed; every test of this executable sees them registered.
#include "platform/gui/font_folder.h"

#include <gtest/gtest.h>

namespace {

class ProgramFonts : public ::testing::Environment {
public:
    void SetUp() override { platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder()); }
};

[[maybe_unused]] ::testing::Environment* const kProgramFonts = ::testing::AddGlobalTestEnvironment(new ProgramFonts);

} // namespace
