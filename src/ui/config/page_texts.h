#pragma once
// Small text conversions that several configuration pages share: numbers typed
// into digit-only edits, and edited texts written into the parts of a text-list
// register.
#include "util/ip_address_text.h"
#include "util/multi_string.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The decimal number at the start of the text, held to max: 0 for an empty text
// or one that does not start with a digit. Never overflows, however many digits.
std::uint32_t ReadDecimalUpTo(std::string_view text, std::uint32_t max);

// Why a port field's text must not be sent: empty when it is a port of
// 0..65535, else (an empty field too) the window-size pages' kind of range
// message, "Please enter an integer between 0 and 65535.".
std::string PortTextRefusal(std::string_view text);
// Why an address field's text must not be sent: empty for an empty field or an
// address (dotted IPv4, each field 0..255, or IPv6), else the four-field address
// control's message for the first failing field, in its language.
std::string AddressTextRefusal(std::string_view text, AddressMessageLanguage language);

// Sets parts first .. first + texts.size() - 1 of the list to the texts and keeps
// every other part. The parts share the list's capacity, so the list changes only
// when every part then reads back whole; otherwise it is left as it was and the
// result is false. Parts that already hold their text are not written again, so
// an unchanged list stays the same byte for byte.
bool StorePartsIfTheyFit(CMultiStringW& list, int first, std::span<const std::string> texts);
