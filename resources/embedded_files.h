#pragma once
// The resource files built into the library (see embed_resources.cmake).
#include <cstddef>
#include <span>
#include <string_view>

struct EmbeddedFile {
    int type; // LanguageResourceType
    int id;
    const unsigned char* data;
    std::size_t length;
};

// Templates, menus and bitmaps, as found in their folders.
std::span<const EmbeddedFile> EmbeddedFiles();
// The text of strings.txt.
std::string_view EmbeddedStringTable();
