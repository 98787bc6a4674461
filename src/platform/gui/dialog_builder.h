#pragma once
// Builds a dialog's controls from its template, the way the system's dialog
// manager does: one widget per template item, in template order, as direct
// children of the dialog, each with its id (FindControl), text, position in
// dialog units converted with the template font's base units, enabled and
// visible state and tab stop from its style. Tab order follows the template;
// radio buttons of the "auto" kind form a group from one WS_GROUP control to the
// next; a label's mnemonic moves the focus to the next tab stop after it.
//
// A dialog binds its member controls to ids before building; the builder places
// such a member (reparented to the dialog) instead of making a control. Classes
// come from the registered factories, then the standard classes; an unknown class
// gets a placeholder frame and a logged warning.
//
// The dialog itself gets the template font, its caption and a client area of the
// template's size. Its position, frame and modality stay with the caller.
#include "platform/gui/dialog_template.h"
#include "platform/gui/dialog_units.h"

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace platform::gui {

class ResourceLibrary;

// Notification codes passed with a control's id to DialogBuildOptions::onCommand.
inline constexpr int BN_CLICKED = 0;
inline constexpr int EN_CHANGE = 0x0300;
inline constexpr int CBN_SELCHANGE = 1;
inline constexpr int CBN_EDITCHANGE = 5;
inline constexpr int LBN_SELCHANGE = 1;
inline constexpr int LBN_DBLCLK = 2;

struct DialogBuildOptions {
    int dpi = kDesignDpi;                       // resolution the template font is made at
    const ResourceLibrary* resources = nullptr; // images of picture statics
    // Called on the UI thread as controls notify: a button click (BN_CLICKED), an
    // edit's text change (EN_CHANGE, also when the program sets the text, as the
    // system does), a combo box choice by the user (CBN_SELCHANGE) or typing
    // (CBN_EDITCHANGE), a list box selection change (LBN_SELCHANGE) or double
    // click (LBN_DBLCLK).
    std::function<void(int id, int notification)> onCommand;
};

class DialogBuilder {
public:
    // The template's (first) control with this id is placed as `member`. Binding an
    // id again replaces the earlier member.
    void Bind(int id, QWidget* member);

    // Builds into `dialog`, which should have no template controls yet. Returns
    // false (with a logged warning) when a bound member found no control of its
    // id in the template; the rest of the dialog is built all the same.
    bool Build(QWidget& dialog, const DialogTemplate& dialogTemplate, const DialogBuildOptions& options = {});

    // Of the last Build: the base units used and the controls in template order.
    const DialogBaseUnits& BaseUnits() const { return m_units; }
    const std::vector<QWidget*>& Controls() const { return m_controls; }

private:
    QWidget* MakeControl(QWidget& dialog, const DialogControl& control, const DialogBuildOptions& options);
    void GroupRadioButtons(QWidget& dialog, const DialogTemplate& dialogTemplate);
    void LinkLabels(const DialogTemplate& dialogTemplate);
    void ConnectCommands(const DialogTemplate& dialogTemplate, const DialogBuildOptions& options);

    std::map<int, QWidget*> m_bound;
    DialogBaseUnits m_units;
    std::vector<QWidget*> m_controls;
};

} // namespace platform::gui
