#pragma once
// Where a link keeps the settings dialog it shows from EditSettings: one slot
// per kind of dialog, filled once by the program at start-up (the dialogs are
// windows, which the links cannot know).
#include <utility>

template <class Editor>
Editor& InstalledSettingsEditor()
{
    static Editor editor;
    return editor;
}

// Puts the editor in its slot and returns the one it replaces.
template <class Editor>
Editor InstallSettingsEditor(Editor editor)
{
    return std::exchange(InstalledSettingsEditor<Editor>(), std::move(editor));
}
