/*
 * Compares each password with its confirmation, the user's pair first, so a mismatch in the admin
 * pair is reported only once the user's pair agrees.
 */
#include "ui/config/login_page_check.h"

#include "unit/ascii_compare.h"

std::optional<std::string> PasswordConfirmationError(std::string_view user, std::string_view userConfirmation,
                                                     std::string_view admin, std::string_view adminConfirmation)
{
    if (!EqualsAsciiNoCase(userConfirmation, user))
        return "User Password confirmation incorrect !";
    if (!EqualsAsciiNoCase(adminConfirmation, admin))
        return "Admin Password confirmation incorrect !";
    return std::nullopt;
}
