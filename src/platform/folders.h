#pragma once
// The folders the program uses, each overridable through the environment so
// tests never touch the real home folder:
//   ProgramFolder      folder of the executable           (QX4_PROGRAM_DIR)
//   PerUserDataFolder  $XDG_DATA_HOME or ~/.local/share
//   ConfigFolder       $XDG_CONFIG_HOME or ~/.config       (the registry stand-in lives here)
//   CommonDataFolder   $QX4_COMMON_DATA_DIR or /var/lib
//   TempFolder         $TMPDIR or /tmp
//   RuntimeFolder      $XDG_RUNTIME_DIR or qx4-<uid> in the temp folder (lock files;
//                      per user, so another user's files never count)
//   DumpFolder         $QX4_DUMP_DIR or the per-user data folder (telegram dumps, logs)
//   HomeFolder         $HOME (only an absolute path) or the user's entry in the password database
//   DocumentsFolder    the user's documents folder (XDG_DOCUMENTS_DIR of
//                      $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Documents) while
//                      it is a folder, else the home folder
// Each is read anew on every call, so a test can change the environment between calls.
#include <filesystem>

namespace platform {

std::filesystem::path ProgramFolder();
std::filesystem::path ProgramFile();
std::filesystem::path PerUserDataFolder();
std::filesystem::path ConfigFolder();
std::filesystem::path CommonDataFolder();
std::filesystem::path TempFolder();
std::filesystem::path RuntimeFolder();
std::filesystem::path DumpFolder();
std::filesystem::path HomeFolder();
std::filesystem::path DocumentsFolder();

} // namespace platform
