#pragma once
// Hands a file or folder to the desktop's opener. When nothing opens it (a
// minimal installation has no opener; one may find no program for the type or
// fail with a broken desktop) the operator is told so, with the file's name,
// in place of a silent click.
#include <filesystem>
#include <string>

class QWidget;

// Returns at once: the opener is listened to while the window's loop turns.
// When it opens nothing, an error box names the file, over `parent` while that
// window exists.
void OpenWithDesktop(const std::filesystem::path& path, QWidget* parent);
// The same for a link (an address or "mailto:"), handed over as it is.
void OpenLinkWithDesktop(const std::string& target, QWidget* parent);
