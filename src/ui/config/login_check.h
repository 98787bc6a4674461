#pragma once
// The login window's decision: a typed password grants the user right when it is
// the user password and the administrator right when it is the administrator
// password, each compared without regard to case and only for the levels asked
// about. There is no built-in service password: only the unit's own passwords open it.
#include <string_view>

struct LoginRights {
    bool user = false;
    bool administrator = false;
    bool matched = false;
};

LoginRights CheckLoginPassword(std::string_view typed, std::string_view userPassword, std::string_view adminPassword,
                               bool checkUser, bool checkAdministrator);
