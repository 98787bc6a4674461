/*
 * Compares a typed password with those of the levels asked about. Both rights can be granted at
 * once, and a level not asked about stays false even when its password was typed.
 */
#include "ui/config/login_check.h"

#include "unit/ascii_compare.h"

LoginRights CheckLoginPassword(std::string_view typed, std::string_view userPassword, std::string_view adminPassword,
                               bool checkUser, bool checkAdministrator)
{
    LoginRights rights;
    if (checkUser) {
        rights.user = EqualsAsciiNoCase(typed, userPassword);
        rights.matched = rights.matched || rights.user;
    }
    if (checkAdministrator) {
        rights.administrator = EqualsAsciiNoCase(typed, adminPassword);
        rights.matched = rights.matched || rights.administrator;
    }
    return rights;
}
