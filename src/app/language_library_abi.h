#pragma once
// What the program asks of the language resource library (Resources.so): the
// names and signatures of its C exports. The version export is required: start-up
// refuses a library without it or of another version, since a library built
// for other ids or signatures would show wrong texts or crash. Every other export
// is optional; each returns nonzero when it supplied a value. The library
// includes this header too, so both sides agree on the signatures.
#include <cstddef>
#include <cstdint>

// The version of this interface the library was built against.
using ResourcesVersionFn = int (*)();

// Raise whenever an export's signature, a resource type or the meaning of an id
// changes, so an old library is refused instead of misread.
inline constexpr int kLanguageLibraryVersion = 1;

// Keypad caption text for index 0..27, written zero-terminated into a buffer of
// kButtonTextBufferSize bytes (8-bit text in the keypad caption format).
using GetButtonTextDefFn = int (*)(int index, char* buffer);
// Keypad colour for index 0..15 as 0x00BBGGRR.
using GetColorDefFn = int (*)(int index, std::uint32_t* colour);
// Formats a caption for an index and a value into a buffer of
// kFormatButtonTextBufferSize UTF-16 units. Kept when present; nothing calls it yet.
using FormatButtonTextDefFn = int (*)(int index, int value, char16_t* buffer);
// Looks a resource up by type and id: the bytes and their count, or null when the
// library has no such resource. The bytes stay valid while the library is loaded.
using FindResourceFn = const void* (*)(int type, int id, std::size_t* length);

inline constexpr const char* kResourcesVersionExport = "Qx4ResourcesVersion";
inline constexpr const char* kGetButtonTextDefExport = "GetButtonTextDef";
inline constexpr const char* kGetColorDefExport = "GetColorDef";
inline constexpr const char* kFormatButtonTextDefExport = "FormatButtonTextDef";
inline constexpr const char* kFindResourceExport = "QX4_FindResource";

inline constexpr std::size_t kButtonTextBufferSize = 1024;
inline constexpr std::size_t kFormatButtonTextBufferSize = 1024;

// Resource types of the lookup, numbered as the resource scripts number them.
enum LanguageResourceType : int {
    kResourceBitmap = 2, // PNG bytes
    kResourceMenu = 4,   // menu script text (UTF-8)
    kResourceDialog = 5, // dialog template script text (UTF-8)
    kResourceString = 6, // one string of the string table (UTF-8), looked up by string id
};
