#pragma once
// The file window of an import or an export between the PC and a unit opens
// where a copy's File Paths window offers its files: in the folder last used
// for such a file, else the documents folder, else the home folder
// (pc_file_folder.h). The folder of the file chosen becomes the one last used.
#include <optional>
#include <string>

class QFileDialog;

// Runs the dialog from that folder; the file chosen, nothing when cancelled.
// With chosenIsFolder (a folder window), the folder chosen is the one kept.
std::optional<std::string> RunPcFileDialog(QFileDialog& dialog, bool chosenIsFolder = false);
