#pragma once
// The growable multi-string: its buffer lives on the heap and grows when a part
// does not fit, so it never cuts a text. Growth goes to the next multiple of 16
// units above the larger of what is needed and a tenth more than before.
#include "util/multi_string.h"

#include <concepts>
#include <cstddef>
#include <memory>
#include <string_view>

template <typename T>
class TDynamicMultiString : public TBasicMultiString<T> {
    using Base = TBasicMultiString<T>;

public:
    // Growth beyond this many units is refused (the part or reservation is not made).
    static constexpr std::size_t kMaxCapacity = std::size_t{1} << 24;

    explicit TDynamicMultiString(std::size_t capacity = 0);
    // Room for the larger of the capacity and the text, then the text as part 0.
    TDynamicMultiString(std::string_view text, std::size_t capacity);
    TDynamicMultiString(const TDynamicMultiString& other);
    // The source is left without a buffer (capacity 0, empty).
    TDynamicMultiString(TDynamicMultiString&& other) noexcept;
    TDynamicMultiString& operator=(const TDynamicMultiString& other)
    {
        Assign(other);
        return *this;
    }
    TDynamicMultiString& operator=(const Base& other)
    {
        Assign(other);
        return *this;
    }
    TDynamicMultiString& operator=(TDynamicMultiString&& other) noexcept;
    ~TDynamicMultiString() override;

    // A zeroed buffer of the capacity (reallocated when the capacity changes; a
    // capacity of 0 keeps a buffer of that capacity or makes a one-unit one). The
    // content is lost. True when a buffer exists afterwards.
    bool Reserve(std::size_t capacity);
    bool SetCapacity(std::size_t capacity) requires std::same_as<T, char> { return Reserve(capacity); }
    // Releases the buffer: capacity 0, no buffer.
    void Free();
    // Takes a buffer of BufferSizeFor(capacity) bytes holding multi-string content;
    // its terminator is set, and wide content is made well-formed and cut to the
    // capacity. True when the buffer is not null.
    bool Attach(std::unique_ptr<char[]> buffer, std::size_t capacity);
    // Grows to hold the other's used units when needed, then copies them.
    void Assign(const Base& other);
    // Replaces part n in place, growing the buffer when the new text does not fit.
    // An index beyond the existing parts adds empty parts up to it.
    void SetPart(int n, std::string_view text) override;

private:
    // Installs a new zeroed buffer; false (nothing changed) when it cannot be had.
    bool Allocate(std::size_t capacity);

    std::unique_ptr<char[]> m_owned;
};

extern template class TDynamicMultiString<char>;
extern template class TDynamicMultiString<wchar_t>;
