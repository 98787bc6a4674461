#include "window_test_support.h"

#include "platform/gui/font_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace windowtest {

std::string ResourcesLibraryPath()
{
    if (const char* configured = std::getenv("QX4_RESOURCES_LIBRARY"); configured && *configured)
        return configured;
    return QX4_BUILT_RESOURCES_LIBRARY;
}

LanguageResources::LanguageResources()
{
    if (m_module.Load(ResourcesLibraryPath()))
        m_current = std::make_unique<ScopedResourceLibrary>(Library());
}

std::string ScreenshotPath(const std::string& name)
{
    const std::filesystem::path folder = QCoreApplication::applicationDirPath().toStdString();
    return (folder / "screenshots" / name).string();
}

namespace {

// The windows are drawn in the program's faces (Tahoma and the like); every test
// of this executable sees them registered, and screenshots have a folder.
class ProgramFonts : public ::testing::Environment {
public:
    void SetUp() override
    {
        platform::gui::RegisterFontFolder(platform::gui::ProgramFontFolder());
        std::filesystem::create_directories(std::filesystem::path(ScreenshotPath("x")).parent_path());
    }
};

[[maybe_unused]] ::testing::Environment* const kProgramFonts = ::testing::AddGlobalTestEnvironment(new ProgramFonts);

} // namespace

} // namespace windowtest
