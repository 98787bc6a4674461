#pragma once
// A list of texts kept in ascending order of their UTF-16 code units
// (case-sensitive, as a plain wide-string comparison): "B" < "a" < "b".
// The settings store writes its keys in this order.
#include <cstddef>
#include <list>
#include <string>

class CSortedStringList {
public:
    using Position = std::list<std::string>::iterator;

    // Inserts before the first element that is not smaller than the text, so an
    // equal text goes before the existing equal ones. Returns the new element's position.
    Position AddSorted(const std::string& text);
    // Appends without sorting (the order is restored by Sort).
    void AddTail(const std::string& text);
    // Re-orders all elements with AddSorted.
    void Sort();

    void RemoveAll() { m_items.clear(); }
    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::list<std::string> m_items;
};
