/*
 * Prints a message to stderr; percent signs in it stay literal.
 */
#include "app/error_report.h"

#include <cstdio>

void ReportToStandardError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
}
