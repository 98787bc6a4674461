/*
 * Gives a test its own folder and environment: TempDir makes and removes a folder, ScopedEnv swaps
 * one variable and restores it, and IsolatedFolders combines them to redirect several folder
 * variables.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qx4test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // Errors go into ec because a destructor must not throw.
    std::error_code ec;
    // Tests may leave read-only folders behind; make them writable before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
    std::filesystem::remove_all(m_path, ec);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name)
{
    // Copied before setenv, which may invalidate getenv's pointer; m_old stays empty for an unset
    // variable, so the destructor unsets it.
    if (const char* old = std::getenv(name))
        m_old = old;
    setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv()
{
    if (m_old)
        setenv(m_name.c_str(), m_old->c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

IsolatedFolders::IsolatedFolders()
{
    const std::pair<const char*, const char*> folders[] = {
        {"XDG_DATA_HOME", "data"},
        {"XDG_CONFIG_HOME", "config"},
        {"QX4_COMMON_DATA_DIR", "common"},
        {"XDG_RUNTIME_DIR", "runtime"},
        {"TMPDIR", "tmp"},
        {"QX4_DUMP_DIR", "dumps"},
    };
    for (const auto& [var, sub] : folders) {
        const auto path = m_dir.Path() / sub;
        std::filesystem::create_directories(path);
        // Once TMPDIR is set, a TempDir made later lands under tmp, since temp_directory_path
        // reads it.
        m_env.push_back(std::make_unique<ScopedEnv>(var, path.string()));
    }
}

std::string FileBytesNow(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    // A file that cannot be opened gives an empty string, as an empty file does.
    if (in)
        bytes << in.rdbuf();
    return bytes.str();
}

} // namespace testsupport
