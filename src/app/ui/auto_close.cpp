/*
 * Reads a delay from the environment and, when it is valid, arms a one-shot timer that ends the
 * dialog as rejected.
 */
#include "app/ui/auto_close.h"

#include <QDialog>
#include <QTimer>

#include <charconv>
#include <cstdlib>
#include <cstring>

std::optional<int> AutoCloseDelayMs()
{
    const char* text = std::getenv("QX4_AUTOCLOSE_MS");
    if (!text || !*text)
        return std::nullopt;
    int delay = 0;
    const char* end = text + std::strlen(text);
    const auto [rest, error] = std::from_chars(text, end, delay);
    // The whole text must be a number: "500ms" stops at "m" and gives nothing, as "-5" does.
    if (error != std::errc() || rest != end || delay < 0)
        return std::nullopt;
    return delay;
}

void ScheduleAutoClose(QDialog& dialog)
{
    if (const auto delay = AutoCloseDelayMs())
        QTimer::singleShot(*delay, &dialog, [&dialog] { dialog.done(QDialog::Rejected); });
}
