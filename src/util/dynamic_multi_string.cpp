/*
 * Keeps a multi-string in a heap buffer that the object owns and enlarges on demand. m_owned holds
 * the memory, while the base class works on the raw pointer and capacity passed to SetBuffer, so
 * the two have to change together. Constructors, Assign and SetPart get their memory through
 * Allocate, which installs a zeroed buffer and drops the old content; code that still needs that
 * content copies it out first.
 */
#include "util/dynamic_multi_string.h"

#include "platform/utf.h"

#include <algorithm>
#include <new>
#include <string>

template <typename T>
TDynamicMultiString<T>::TDynamicMultiString(std::size_t capacity) : Base(nullptr, 0, typename Base::OwnBuffer{})
{
    Reserve(capacity);
}

template <typename T>
TDynamicMultiString<T>::TDynamicMultiString(std::string_view text, std::size_t capacity)
    : Base(nullptr, 0, typename Base::OwnBuffer{})
{
    // The room is measured on the prepared text, the form SetPart stores, not on the raw argument.
    Reserve(std::max(capacity, Base::Units::Count(Base::PrepareText(text))));
    SetPart(0, text);
}

template <typename T>
TDynamicMultiString<T>::TDynamicMultiString(const TDynamicMultiString& other)
    : Base(nullptr, 0, typename Base::OwnBuffer{})
{
    Reserve(other.GetCapacity());
    this->CopyFrom(other);
}

template <typename T>
TDynamicMultiString<T>::TDynamicMultiString(TDynamicMultiString&& other) noexcept
    : Base(nullptr, 0, typename Base::OwnBuffer{})
{
    *this = std::move(other);
}

template <typename T>
TDynamicMultiString<T>& TDynamicMultiString<T>::operator=(TDynamicMultiString&& other) noexcept
{
    // Without this check a self-move would end in the SetBuffer(nullptr, 0) below and lose the
    // content.
    if (&other != this) {
        const std::size_t capacity = other.GetCapacity();
        m_owned = std::move(other.m_owned);
        this->SetBuffer(m_owned.get(), capacity);
        // The source must forget the pointer, as the memory now belongs to this object.
        other.SetBuffer(nullptr, 0);
    }
    return *this;
}

template <typename T>
TDynamicMultiString<T>::~TDynamicMultiString()
{
    Free();
}

template <typename T>
bool TDynamicMultiString<T>::Allocate(std::size_t capacity)
{
    if (capacity > kMaxCapacity)
        return false;
    // The trailing () zeroes the memory, so the new buffer is a valid empty multi-string. With
    // nothrow a failure becomes false while the old buffer is still in place.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[Base::BufferSizeFor(capacity)]());
    if (!buffer)
        return false;
    m_owned = std::move(buffer);
    this->SetBuffer(m_owned.get(), capacity);
    return true;
}

template <typename T>
bool TDynamicMultiString<T>::Reserve(std::size_t capacity)
{
    // An unchanged capacity reuses the buffer and only clears it. The null check lets a request
    // for capacity 0 still obtain a buffer.
    if (capacity != this->GetCapacity() || this->Buffer() == nullptr) {
        if (!Allocate(capacity)) {
            Free();
            return false;
        }
    } else {
        this->Clear();
    }
    return true;
}

template <typename T>
void TDynamicMultiString<T>::Free()
{
    // The base lets go of the pointer before the memory is released, so it never refers to freed
    // memory.
    this->SetBuffer(nullptr, 0);
    m_owned.reset();
}

template <typename T>
bool TDynamicMultiString<T>::Attach(std::unique_ptr<char[]> buffer, std::size_t capacity)
{
    Free();
    if (!buffer)
        return false;
    m_owned = std::move(buffer);
    this->SetBuffer(m_owned.get(), capacity);
    m_owned[Base::BufferSizeFor(capacity) - 1] = 0;
    if constexpr (Base::IsWide()) {
        // Copied, because AssignText overwrites the buffer that Content() looks into.
        const std::string content(this->Content());
        if (!platform::IsValidUtf8(content) || Base::Units::Count(content) > capacity)
            this->AssignText(content, content.size(), 0);
    }
    return true;
}

template <typename T>
void TDynamicMultiString<T>::Assign(const Base& other)
{
    const std::size_t used = other.GetUsedLength();
    // Rounds up to a multiple of 16 above the used length: 20 gives 32, and so does 16. Losing the
    // old content does not matter, as CopyFrom replaces it.
    if (used > this->GetCapacity())
        Reserve((used / 16 + 1) * 16);
    this->CopyFrom(other);
}

template <typename T>
void TDynamicMultiString<T>::SetPart(int n, std::string_view text)
{
    if (n < 0)
        return;
    using Units = typename Base::Units;
    const std::string part = Base::PrepareText(text);
    // A copy, since Allocate below frees the buffer that Content() views.
    const std::string content(this->Content());
    const auto position = this->LocatePart(n);
    const std::size_t oldBytes = this->PartBytesAt(position.offset);
    const std::size_t oldUnits =
        oldBytes == 0 ? 0 : Units::Count(std::string_view(content).substr(position.offset, oldBytes));
    const std::size_t newUnits = Units::Count(part);

    std::string updated;
    // Padding means part n lies beyond the existing ones: with content "a" and n = 2, two zeros go
    // in before the text, which leaves part 1 empty.
    if (position.padding > 0) {
        updated = content;
        updated.append(position.padding, '\0');
        updated += part;
    } else {
        updated = content.substr(0, position.offset);
        updated += part;
        updated.append(content, position.offset + oldBytes);
    }
    // Zeros at the end belong to the tail, not to the content, so emptying the last part also
    // shortens the list.
    while (!updated.empty() && updated.back() == '\0')
        updated.pop_back();

    // What the content will take, counted as the growth rule counts it (an empty
    // multi-string counts as one unit used).
    const std::size_t capacity = this->GetCapacity();
    const std::size_t needed = std::max<std::size_t>(Units::Count(content), 1) - oldUnits + newUnits + position.padding;
    // With capacity 16 and content "abc", a 12-unit part 1 needs 3 + 12 + 1 = 16 units. That
    // reaches the capacity, so the buffer grows to (max(17, 16) & ~15) + 16 = 32.
    if (newUnits > oldUnits && needed >= capacity) {
        const std::size_t grown = (std::max(capacity + capacity / 10, needed) & ~std::size_t{15}) + 16;
        if (!Allocate(grown))
            return;
    }
    this->WriteContent(updated);
}

template class TDynamicMultiString<char>;
template class TDynamicMultiString<wchar_t>;
