#include "app/error_report.h"

#include <cstdio>
#include <utility>

namespace {

SettingsErrorReporter& CurrentReporter()
{
    static SettingsErrorReporter reporter;
    return reporter;
}

} // namespace

SettingsErrorReporter SetSettingsErrorReporter(SettingsErrorReporter reporter)
{
    return std::exchange(CurrentReporter(), std::move(reporter));
}

void ReportSettingsError(const std::string& message)
{
    if (const auto& reporter = CurrentReporter()) {
        reporter(message);
        return;
    }
    std::fprintf(stderr, "%s\n", message.c_str());
}
