#pragma once
// The desktop's opener as a test sets it up: while the object lives, PATH names
// only a scratch folder, holding an `xdg-open` that notes what it was asked to
// open and ends with the given status, or none at all (a machine without an
// opener). No real desktop opens anything during the test. A held opener runs
// until Release(), as one does that runs the opening program in its place.
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class FakeDesktopOpener {
public:
    enum class Runs { Through, UntilReleased };

    // `exitStatus` empty: no opener on PATH.
    explicit FakeDesktopOpener(std::optional<int> exitStatus, Runs runs = Runs::Through)
    {
        if (!exitStatus)
            return;
        const std::filesystem::path script = m_dir.Path() / "xdg-open";
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (m_dir / "opened") << "'\n";
        if (runs == Runs::UntilReleased)
            out << "while [ ! -e '" << (m_dir / "release") << "' ]; do /bin/sleep 0.02; done\n";
        if (*exitStatus != 0)
            out << "echo 'xdg-open: no method available for opening' >&2\n";
        out << "exit " << *exitStatus << "\n";
        out.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    void Release() const { std::ofstream(m_dir / "release").put('\n'); }

    // The targets the opener was started with, in order.
    std::vector<std::string> Opened() const
    {
        std::ifstream in(m_dir / "opened");
        std::vector<std::string> targets;
        for (std::string line; std::getline(in, line);)
            targets.push_back(line);
        return targets;
    }

private:
    TempDir m_dir;
    ScopedEnv m_path{"PATH", m_dir.Path().string()};
};

} // namespace testsupport
