#pragma once
// What a number the lines may dial can consist of.
#include <string_view>

// True when the text is not empty and every character is a blank, a digit or
// one of # ( ) * + , - / backslash; with extended set also the ASCII letters
// and ! $ % & ' . ; = ? @ _ ~ (SIP addresses and the like).
bool IsValidDialString(std::string_view text, bool extended);
