#pragma once
// What a caller record asks of the caller database's number-type map: the kind
// of a number's type id. The database implements it; a record takes it as a
// pointer and treats null as "no database".
#include <cstdint>

namespace number_type_kind {
inline constexpr int kOrdinary = 0;
inline constexpr int kHd = 2;
// Kinds 3..6 are the extended kinds only the SQL back end defines.
inline constexpr int kFirstExtended = 3;
inline constexpr int kLastExtended = 6;
} // namespace number_type_kind

class NumberTypeKinds {
public:
    virtual ~NumberTypeKinds() = default;
    // The kind of the type id; 0 when the map does not hold it.
    virtual int GetNumberTypeKind(std::int32_t typeId) const = 0;
};
