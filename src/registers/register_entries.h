#pragma once
// The four entry templates that cover every register, with their policies:
//   CHolisticEntry (T, category, access, codec, registration)
//   CBitsEntry (T, bit-field type, category, access, codec, registration)
//   CByteFieldEntry (T, element meaning, N, category, access, codec, registration)
//   CObjectEntry (object, argument, category, access, codec, registration)
#include "registers/byte_field_entry.h"
#include "registers/holistic_entry.h"
#include "registers/object_entry.h"
