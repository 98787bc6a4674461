#pragma once
// The operator main window as far as it is built: the product title, the menu
// bar with what works enabled and the rest greyed, the blink timer, and the
// main window's rules for Enter, Escape and closing. The overview with the unit
// tiles and the panels come with their own windows. Its loop is the program's
// only event loop.

#include "app/ui/gui_services.h"
#include "ui/operator/blink_phase_timer.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QMenuBar;
struct MenuItem;

class COperatorMainWindow : public QDialog {
public:
    // notify: where a command that has no window yet is reported (empty: a
    // message box); tests catch the text.
    explicit COperatorMainWindow(const GuiServices& services, std::function<void(const std::string&)> notify = {});

    QMenuBar* MenuBar() const { return m_menuBar; }
    // A WM_COMMAND of the menus, the tiles or another window.
    void OnCommand(int id);
    // Who takes the slots whose links the control-interface list changed
    // (after its OK), to close and connect exactly those units anew.
    void SetControlInterfaceListener(std::function<void(const std::vector<int>& changedSlots)> listener)
    {
        m_controlInterfaceChanged = std::move(listener);
    }

    // Enter does nothing; Escape ends the window only on the way out of a close.
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The size "GUI" / "Resolution" asks for, within the screen's work area.
    void ApplyTargetSize();
    void BuildMenuBar();
    void AddItems(QMenu& menu, const std::vector<MenuItem>& items);
    void ShowAbout();
    void RunControlInterface();
    void Notify(const std::string& text);

    GuiServices m_services;
    std::function<void(const std::string&)> m_notify;
    std::function<void(const std::vector<int>&)> m_controlInterfaceChanged;
    QMenuBar* m_menuBar = nullptr;
    CBlinkPhaseTimer m_blink;
    bool m_closing = false;
};

// Runs the window until it is closed; `services` are what it hands its dialogs.
void RunMainWindow(const GuiServices& services);
