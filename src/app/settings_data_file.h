#pragma once
// The body of the settings data file, as bytes, in both directions.
//
// Current form: the header line ";PV1", then one line per setting in ascending
// order of the key's UTF-16 code units: "Section\Key<TAB>value", plain (UTF-8)
// or enciphered (settings_line_codec.h). Lines end in CR LF; the reader takes LF
// or CR LF. The legacy form has no header and every line is a setting line.
//
// The reader trims only the line end, so values keep their blanks and TABs. The
// writer never puts a raw CR or LF into a plain line: a setting whose text holds
// one is written enciphered whatever the enciphering flag says.
#include <string>
#include <string_view>
#include <unordered_map>

// Map key "Section\Key" -> value, both UTF-8.
using SettingsValues = std::unordered_map<std::string, std::string>;

inline constexpr std::string_view kSettingsDataFileHeader = ";PV1";

// Adds every readable setting of the body to values (a later line with the same
// key replaces an earlier one). Lines that fail their check, hold no TAB or
// have a key of fewer than two characters are skipped. Plain lines that are not
// valid UTF-8 are read as Windows-1252, as older files were written.
void ReadSettingsDataFile(std::string_view body, SettingsValues& values);

// Builds the body for the values. Returns false, with the map key of the first
// setting that cannot be stored in failedKey, when a setting holds a line end
// together with a character the enciphered form cannot carry; body is then
// unspecified and nothing should be written.
bool WriteSettingsDataFile(const SettingsValues& values, bool enciphered, std::string& body,
                           std::string* failedKey = nullptr);
