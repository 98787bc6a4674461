#pragma once
// The application object: owns the settings store, the keypad defaults and the
// path of "settings.ini", and runs the start-up that
// comes before the main window: settings location, language library, the
// single-instance guard and the trace switch. It is a plain class; the executable
// creates one and hands the GUI what it needs.
//
// "settings.ini" (read and written with the profile functions):
//   [Global] Global   settings location mode: 0 per user, 1 all users (default),
//                     2 the data file named by IniFile
//   [Global] IniFile  the data file in mode 2 (default: the per-user data file)
//   [Global] Crypted  nonzero (default 1): the data file is written enciphered
//   [GUI] RtlLayout   seeds the store's GUI\RtlLayout when it has none (default 0)
// Two files take part: the program's own, in the program folder, and the shared
// one, <common data>/OBN/ROVAN QX4/settings.ini.
#include "app/button_defaults.h"
#include "app/error_report.h"
#include "app/profile_storage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class CSingleInstanceGuard;

// True when the user's locale is an English one; set by start-up.
extern bool g_bEnglishLocale;

inline constexpr std::string_view kProductTitle = "ROVAN QX4 Riredovo";
inline constexpr std::string_view kDefaultResourceFile = "Resources.so";

enum class StartupResult {
    Run,                   // everything is ready for the main window
    LanguageLibraryFailed, // reported; the program ends without a main window
    OtherInstanceRunning,  // reported; the program ends without a main window
};

class CWx2App {
public:
    // Builds the keypad defaults and an unplaced settings store. Start-up and the
    // store show their messages through `reporter` (stderr when empty).
    explicit CWx2App(SettingsErrorReporter reporter = {});
    ~CWx2App();
    CWx2App(const CWx2App&) = delete;
    CWx2App& operator=(const CWx2App&) = delete;

    // Start-up up to the main window. commandLine is the text after the program
    // name. Errors are reported through the store's reporter.
    StartupResult PrepareStartup(std::string_view commandLine);

    // Loads the language resource library into g_hLanguageLibrary and applies its
    // keypad defaults. A library without the version export or of another version
    // is refused. False after an error message.
    bool LoadResourceDll();

    // A text of the application's "settings.ini" (at most 4095 UTF-16 units).
    std::string GetIniString(std::string_view section, std::string_view key, std::string_view defaultValue = {}) const;
    // Writes the value as decimal text into the application's "settings.ini".
    bool WriteIniInt(std::string_view section, std::string_view key, int value);

    CProfileStorage& Profile() { return m_profile; }
    // The program-wide blink phase (0 or 1): the main window's blink timer
    // toggles it, and every unit tile's grid follows it by this address.
    std::uint8_t* BlinkPhase() { return &m_blinkPhase; }
    CKeypadDefaults& Keypad() { return m_keypad; }
    // The "settings.ini" the settings location was read from; empty before start-up.
    const std::string& SettingsIniPath() const { return m_settingsIniPath; }
    void SetSettingsIniPath(std::string path) { m_settingsIniPath = std::move(path); }

    // The guard start-up asks; the process-wide one unless a test gives another.
    void SetInstanceGuard(CSingleInstanceGuard* guard) { m_instanceGuard = guard; }

private:
    void ChooseSettingsLocation(std::string_view commandLine);
    void SeedRightToLeftLayout();
    // Reports a settings file that is refused for being a pipe, a device or too large.
    // Reads the file once: one that is there but cannot be read is said, with
    // the consequence; true then.
    bool ReportIfRefused(const std::string& path, std::string_view consequence) const;
    bool IsAnotherInstanceRunning(std::string_view commandLine);

    CKeypadDefaults m_keypad;
    std::uint8_t m_blinkPhase = 0;
    std::string m_settingsIniPath;
    CProfileStorage m_profile;
    CSingleInstanceGuard* m_instanceGuard;
};
