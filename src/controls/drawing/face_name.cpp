/*
 * Cuts a face name at its first control byte, then repairs invalid UTF-8, and shortens it last, so
 * that the unit limit is measured on the repaired text.
 */
#include "controls/drawing/face_name.h"

#include "platform/utf.h"

#include <algorithm>

std::string NormaliseFaceName(std::string_view face)
{
    const auto control =
        std::find_if(face.begin(), face.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    face = face.substr(0, static_cast<std::size_t>(control - face.begin()));
    std::string valid =
        platform::IsValidUtf8(face) ? std::string(face) : platform::Utf16ToUtf8(platform::Utf8ToUtf16(face));
    valid.resize(platform::Utf8PrefixForUtf16Units(valid, kMaxFaceNameUnits));
    return valid;
}
