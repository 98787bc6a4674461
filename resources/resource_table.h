#pragma once
// The resources the library carries, looked up by type and id.
#include <cstddef>
#include <span>

struct ResourceEntry {
    int type; // LanguageResourceType
    int id;
    const void* data;
    std::size_t length;
};

std::span<const ResourceEntry> ResourceTable();
