#pragma once
// A scratch folder for one test, removed with everything in it afterwards, and
// an environment override that points the program's folders into it.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the lifetime of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Points every folder the program uses (per-user data, config, common data,
// runtime, temp, dumps) into sub-folders of one TempDir.
class IsolatedFolders {
public:
    IsolatedFolders();
    const std::filesystem::path& Root() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// The bytes a file holds now, also while some process (the code under test)
// holds it open for writing: the program's own whole-file read waits for every
// writer to close, which a test looking at a file in use must not. Empty when
// the file cannot be opened.
std::string FileBytesNow(const std::filesystem::path& file);

} // namespace testsupport
