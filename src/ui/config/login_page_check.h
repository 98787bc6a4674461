#pragma once
// The login page's check: each password must be confirmed by the same text,
// letter case aside. The message of the first failing confirmation, nothing
// when both agree.
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::size_t kPasswordLimit = 10;
inline constexpr std::string_view kPasswordChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 #*+";

std::optional<std::string> PasswordConfirmationError(std::string_view user, std::string_view userConfirmation,
                                                     std::string_view admin, std::string_view adminConfirmation);
