// The keypads' and the dial dialog's decisions.
#include "ui/operator/num_pad_rules.h"

#include "platform/format.h"
#include "util/dial_string.h"

namespace numpad {

namespace {

constexpr const char* kSelect = "SELECT";

} // namespace

// Relies on the ten digit ids being consecutive: kKeyDigit0 + 7 gives '7'. C and AC give nullopt,
// which lets OnCommand treat them as editing keys.
std::optional<char> CharacterOfKey(int id)
{
    if (id >= kKeyDigit0 && id <= kKeyDigit0 + 9)
        return static_cast<char>('0' + (id - kKeyDigit0));
    if (id == kKeyStar)
        return '*';
    if (id == kKeyHash)
        return '#';
    return std::nullopt;
}

// The reverse of CharacterOfKey, with Backspace added as the C key. Other characters, letters
// included, give nullopt.
std::optional<int> KeyForTypedCharacter(char32_t c)
{
    if (c == U'\b')
        return kKeyClear;
    if (c == U'#')
        return kKeyHash;
    if (c == U'*')
        return kKeyStar;
    if (c >= U'0' && c <= U'9')
        return kKeyDigit0 + static_cast<int>(c - U'0');
    return std::nullopt;
}

bool IsDialNumber(std::string_view number)
{
    return !number.empty() && IsValidDialString(number, false);
}

bool IsSelectableNumber(std::string_view number)
{
    // IsDialNumber has already refused an empty number, so front() has a character to read. A
    // leading '*' rules a number out, including the lone "*" from InitialNumber.
    return IsDialNumber(number) && number.front() != '*';
}

// Values outside both ranges and 0, such as 1, 2, 15 or 33, get the normal look.
SourceLook LookOfSource(int audioSource)
{
    if (audioSource >= 3 && audioSource <= 14)
        return SourceLook::OnAir;
    if (audioSource >= 16 && audioSource <= 32)
        return SourceLook::PreTalk;
    if (audioSource == 0)
        return SourceLook::Hold;
    return SourceLook::Normal;
}

// Disabled gives one record without the number. Enabled gives two joined records, the second with
// smaller fonts (-19 and -9 against -20 and -10); each record ends in \v.
std::string SelectCaption(bool enabled, std::string_view number, std::string_view face, platform::gui::COLORREF colour)
{
    if (!enabled)
        return platform::Format("0\t%s\t%s\t%d\t%d\t%lx\v", kSelect, face, -20, 900, colour);
    return platform::Format("1\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%lx\v", kSelect, number, face, face, -20, 900, -10, 700,
                            colour) +
           platform::Format("1\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%lx\v", kSelect, number, face, face, -19, 900, -9, 500,
                            colour);
}

std::string LineModeSelectCaption(std::string_view number, bool valid, bool englishLocale, std::string_view face,
                                  platform::gui::COLORREF colour)
{
    const int normalImage = englishLocale ? 4 : 2;
    const int pushedImage = englishLocale ? 5 : 3;
    // With the English locale and a valid "123" the texts are "\a4123" and "\a5123"; an invalid
    // number leaves only the image part, "\a4" and "\a5".
    const auto text = [&](int image) {
        return valid ? platform::Format("\a%d%s", image, number) : platform::Format("\a%d", image);
    };
    return platform::Format("2\t%s\t%s\t%d\t%d\t%lx\v", text(normalImage), face, -10, 900, colour) +
           platform::Format("2\t%s\t%s\t%d\t%d\t%lx\v", text(pushedImage), face, -9, 500, colour);
}

// Only 908 and 965 have a right-to-left counterpart; other ids are returned unchanged.
unsigned TemplateForLayout(unsigned templateId, bool rightToLeft)
{
    if (!rightToLeft)
        return templateId;
    if (templateId == 908)
        return 929;
    if (templateId == 965)
        return 967;
    return templateId;
}

// The first match wins: a non-empty preset in select mode, then the newest recent number, then "*"
// if the database is open, otherwise nothing.
std::string InitialNumber(bool selectMode, std::string_view preset, std::string_view newestRecent, bool databaseOpen)
{
    if (selectMode && !preset.empty())
        return std::string(preset);
    if (!newestRecent.empty())
        return std::string(newestRecent);
    return databaseOpen ? "*" : "";
}

void CallKindChoice::Configure(bool hdA, int kind, bool hdB, int value)
{
    // Kind 0 takes the given value and offers HD only if both flags are set. Kinds 1 and 6 force a
    // normal call without HD; any other kind leaves the earlier choice in place.
    if (kind == 0) {
        m_kind = value;
        m_hdAvailable = hdA && hdB;
    } else if (kind == 1 || kind == 6) {
        m_kind = kNormal;
        m_hdAvailable = false;
    }
}

} // namespace numpad
