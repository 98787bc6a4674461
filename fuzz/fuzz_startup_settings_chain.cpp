// deps: qx4_app qx4_platform
// The start-up's chain of settings files as a whole, on a tree of its own: the
// program's "settings.ini", the shared one, the data file that "IniFile" names
// and the default data files. The input decides each file's kind (none, a
// regular file, an empty one, a larger one, a folder in its place), its content
// and the settings location mode; "IniFile" names a path inside the tree. The
// real CWx2App start-up then reads them with every folder moved into the tree
// through the environment. Whatever the files hold, the start-up ends, and the
// data file it settles on lies inside the tree with a mode of 0, 1 or 2.
//
// Only regular files and folders are made: the start-up's handling of other
// kinds of file is its tests' business, and a fuzzer must not hang on a pipe.
#include "app/application.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

fs::path g_root;

// The folders start-up asks the environment for, each moved under the tree.
constexpr std::pair<const char*, const char*> kFolders[] = {
    {"QX4_PROGRAM_DIR", "program"}, {"XDG_DATA_HOME", "data"},
    {"XDG_CONFIG_HOME", "config"},  {"QX4_COMMON_DATA_DIR", "common"},
    {"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"},
    {"QX4_DUMP_DIR", "dumps"},      {"HOME", "home"},
};

enum class Kind { None, Regular, Empty, Large, Folder };

void Place(const fs::path& file, Kind kind, const std::string& content)
{
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    switch (kind) {
    case Kind::None:
        return;
    case Kind::Folder:
        fs::create_directories(file / "inner", error);
        return;
    case Kind::Empty:
    case Kind::Regular:
    case Kind::Large: {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        if (kind == Kind::Regular)
            out << content;
        if (kind == Kind::Large) {
            // Some hundred kilobytes: big for a settings file, quick to write.
            for (int i = 0; i < 256; ++i)
                out << content << std::string(1024, static_cast<char>('A' + i % 26)) << "\n";
        }
        return;
    }
    }
}

// The raw part of a settings.ini may say anything but "IniFile": the fuzzer
// alone names the data file, so that it stays inside the tree.
std::string WithoutIniFileKey(const std::string& raw)
{
    std::string folded;
    for (char c : raw) {
        if (c != '\0')
            folded.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return folded.find("inifile") == std::string::npos ? raw : std::string();
}

std::string SettingsIni(FuzzedDataProvider& input, const std::string& iniFile)
{
    const std::string raw = WithoutIniFileKey(input.ConsumeRandomLengthString(512));
    std::string text = raw.substr(0, raw.size() / 2);
    text += "\n[Global]\nGlobal=" + std::to_string(input.ConsumeIntegralInRange(-1, 3)) + "\n";
    if (input.ConsumeBool())
        text += "IniFile=" + iniFile + "\n";
    text += "Crypted=" + std::to_string(input.ConsumeIntegralInRange(0, 2)) + "\n";
    text += "[GUI]\nRtlLayout=" + std::to_string(input.ConsumeIntegralInRange(-1, 2)) + "\n";
    text += raw.substr(raw.size() / 2);
    return text;
}

Kind ConsumeKind(FuzzedDataProvider& input)
{
    return static_cast<Kind>(input.ConsumeIntegralInRange(0, 4));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // In memory when the machine offers it: every run rewrites the whole tree.
    std::error_code error;
    const char* base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/qx4-fuzz-startup-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_root = pattern;
    for (const auto& [variable, folder] : kFolders)
        setenv(variable, (g_root / folder).c_str(), 1);
    // A relative "IniFile" is taken from the working folder: keep it in the tree.
    fs::create_directories(g_root / "cwd");
    if (chdir((g_root / "cwd").c_str()) != 0)
        std::abort();
    std::atexit([] {
        std::error_code error;
        fs::remove_all(g_root, error);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::error_code error;
    for (const auto& [variable, folder] : kFolders) {
        fs::remove_all(g_root / folder, error);
        fs::create_directories(g_root / folder, error);
    }
    // The working folder itself stays: a process whose working folder is gone
    // cannot make a relative path absolute.
    for (const auto& entry : fs::directory_iterator(g_root / "cwd", error))
        fs::remove_all(entry.path(), error);
    fs::remove_all(g_root / "elsewhere", error);

    const fs::path shared = g_root / "common/OBN/ROVAN QX4";
    const std::string candidates[] = {
        "",
        (g_root / "elsewhere/named.data").string(),
        (shared / "named.data").string(),
        (g_root / "elsewhere/missing/folder/named.data").string(),
        (g_root / "elsewhere").string(),
        "relative.data",
        (g_root / "elsewhere/../elsewhere/./dotted.data").string(),
        (g_root / "elsewhere/name with blanks;=[x].data").string(),
    };
    const std::string& iniFile = candidates[input.ConsumeIntegralInRange<std::size_t>(0, std::size(candidates) - 1)];

    const Kind ownKind = ConsumeKind(input);
    Place(g_root / "program/settings.ini", ownKind, SettingsIni(input, iniFile));
    const Kind sharedKind = ConsumeKind(input);
    Place(shared / "settings.ini", sharedKind, SettingsIni(input, iniFile));

    const std::string content = input.ConsumeRandomLengthString(4096);
    if (!iniFile.empty())
        Place(fs::path(iniFile).is_absolute() ? fs::path(iniFile) : g_root / "cwd" / iniFile, ConsumeKind(input),
              content);
    Place(shared / "ROVAN QX4 Riredovo.data", ConsumeKind(input), content);
    Place(g_root / "data/OBN/ROVAN QX4/ROVAN QX4 Riredovo.data", ConsumeKind(input), content);
    const std::string commandLine = input.ConsumeRandomLengthString(64);

    CWx2App app([](const std::string&) {});
    app.PrepareStartup(commandLine);

    const CProfileStorage& store = app.Profile();
    if (store.mode < 0 || store.mode > 2)
        std::abort();
    const fs::path chosen = fs::weakly_canonical(fs::absolute(store.GetPath(), error), error);
    const std::string root = fs::weakly_canonical(g_root, error).string() + "/";
    if (chosen.string().rfind(root, 0) != 0) {
        std::fprintf(stderr, "the start-up settled on \"%s\" (mode %d), outside %s\n", store.GetPath().c_str(),
                     store.mode, root.c_str());
        std::abort();
    }
    return 0;
}
