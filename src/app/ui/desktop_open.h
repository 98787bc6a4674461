#pragma once
// Hands a file or folder to the desktop's opener. A machine without one (a
// minimal installation has no launcher) opens nothing: the operator is then
// told so, with the file's name, in place of a silent click.
#include <filesystem>

class QWidget;

// True when the desktop took the file; otherwise an error box over `parent`
// names it and the result is false.
bool OpenWithDesktop(const std::filesystem::path& path, QWidget* parent);
