// Configuration files on the PC: saved as the image of the chosen groups, loaded
// back whole or not at all, and the presets window's header checks.
#include "platform/pc_file.h"
#include "registers/qx4_config_base.h"
#include "support/hostile_files.h"
#include "support/killed_writes.h"
#include "support/temp_dir.h"
#include "ui/config/config_pc_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ConfigPcFile, OperationRegistersRoundTripAndSystemRegistersStayAtTheirDefaults)
{
    testsupport::TempDir dir;
    const std::string path = dir / "MORNING.Q4P";
    CQx4ConfigBase preset;
    preset.nightMode.GetValue()[0] = 1;
    preset.unitName.GetValue() = "STUDIO";
    EXPECT_TRUE(SaveConfigToPcFile(preset, path, 2).ok);
    const auto bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes[1], 4);
    EXPECT_EQ(bytes[2], 50);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    CQx4ConfigBase loaded;
    const ConfigFileResult result = LoadConfigFromPcFile(loaded, path);
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_EQ(loaded.nightMode.GetValue()[0], 1);
    EXPECT_EQ(loaded.unitName.GetValue(), "");
}

// A preset export is written as every other PC file: what a killed export of
// the file left goes with its next export, and nothing visible is left.
TEST(ConfigPcFile, AnExportSweepsLeftoversOfKilledExportsFromItsFolder)
{
    testsupport::TempDir dir;
    const std::filesystem::path leftover = testsupport::PlaceKilledWriteLeftover(dir.Path() / "NIGHT.Q4P");
    ASSERT_TRUE(SaveConfigToPcFile(CQx4ConfigBase(), dir / "NIGHT.Q4P", 2).ok);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"NIGHT.Q4P"});
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST(ConfigPcFile, RefusedFilesLeaveTheConfigurationAsItWas)
{
    testsupport::TempDir dir;
    CQx4ConfigBase whole;
    whole.nightMode.GetValue()[0] = 1;
    ASSERT_TRUE(SaveConfigToPcFile(whole, dir / "whole.Q4P", 2).ok);
    auto truncated = ReadBytes(dir / "whole.Q4P");
    truncated.pop_back();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string message;    // "%s" stands for the path
        const char* shown = ""; // the file's name as the message shows it, when not its own
    };
    const std::vector<Case> cases = {
        {"short.Q4P", {2, 4}, "%s is no config file!"},
        {"empty.Q4P", {}, "%s is no config file!"},
        {"other.Q4P", {3, 4, 50}, "%s is no config file!"},
        {"isdn.Q4P", {2, 4, 57}, "File %s is not valid for this software application!"},
        {"truncated.Q4P", truncated, "?"},
        // The name keeps to its line and its direction.
        {"is\u202Edn\n.Q4P", {2, 4, 57}, "File %s is not valid for this software application!", "is?dn?.Q4P"},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        WriteBytes(path, c.bytes);
        CQx4ConfigBase config;
        config.unitName.GetValue() = "KEPT";
        const ConfigFileResult result = LoadConfigFromPcFile(config, path);
        EXPECT_FALSE(result.ok) << c.name;
        if (c.message == "?")
            EXPECT_FALSE(result.message.empty()) << c.name;
        else if (c.message.empty())
            EXPECT_TRUE(result.message.empty()) << c.name;
        else
            EXPECT_EQ(result.message, c.message.substr(0, c.message.find("%s")) +
                                          (*c.shown != 0 ? dir / c.shown : path) +
                                          c.message.substr(c.message.find("%s") + 2))
                << c.name;
        EXPECT_EQ(config.unitName.GetValue(), "KEPT") << c.name;
        EXPECT_EQ(config.nightMode.GetValue()[0], 0) << c.name;
    }
    CQx4ConfigBase config;
    EXPECT_FALSE(LoadConfigFromPcFile(config, dir / "missing.Q4P").ok);
    // A save that cannot be written says so and leaves nothing behind.
    const ConfigFileResult failed = SaveConfigToPcFile(whole, dir / "no-folder/x.Q4P", 2);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.message.empty());
}

TEST(ConfigPcFile, PresetHeaderChecksInTheirOrder)
{
    testsupport::TempDir dir;
    const std::vector<std::pair<std::vector<std::uint8_t>, std::string>> cases = {
        {{2, 4}, "File too short!"},
        {{3, 3, 49}, "No config file!"},
        {{2, 3, 49}, "Config file not valid for this software application!"},
        {{2, 3, 50}, "Invalid config file version"},
        {{2, 4, 57}, ""},
        {{2, 4, 50, 1, 2}, ""},
    };
    int k = 0;
    for (const auto& [bytes, message] : cases) {
        const std::string path = dir / ("case" + std::to_string(k++) + ".Q4P");
        WriteBytes(path, bytes);
        EXPECT_EQ(CheckPresetFileHeader(path), message) << path;
    }
}

// A pipe, a device or a file far larger than any configuration image is
// refused at once, with the file's name and the reason, and nothing changes.
TEST(ConfigPcFile, PipeDeviceAndOversizedFileAreRefusedWithoutBeingRead)
{
    testsupport::TempDir dir;
    const auto files = testsupport::MakeHostileFiles(dir.Path(), ".Q4P", platform::kConfigurationFile.maxBytes + 1);
    for (const auto& file : files) {
        SCOPED_TRACE(file.kind);
        const auto outcome = testsupport::ReturnsWithinBound([path = file.path.string()] {
            CQx4ConfigBase config;
            config.unitName.GetValue() = "KEPT";
            const ConfigFileResult load = LoadConfigFromPcFile(config, path);
            return std::tuple(load, config.unitName.GetValue(), CheckPresetFileHeader(path));
        });
        ASSERT_TRUE(outcome) << "the read did not come back";
        const auto& [load, name, header] = *outcome;
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(name, "KEPT");
        EXPECT_NE(load.message.find("\"" + file.path.string() + "\""), std::string::npos) << load.message;
        EXPECT_NE(load.message.find("it is not read"), std::string::npos) << load.message;
        EXPECT_EQ(header, load.message);
    }
}

} // namespace
