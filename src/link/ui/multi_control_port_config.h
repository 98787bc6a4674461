#pragma once
// CMultiControlPortConfig: "Control Interface Configuration", which of the 30
// unit slots are used and over which link each unit is reached. The rows are
// edited in the interface settings dialog, removed, moved, and saved to or
// loaded from a control-interface list file (*.ifl). OK writes the rows the
// operator changed to the settings; ChangedSlots then names them, so the
// console connects exactly those units anew.
#include "app/settings_saver.h"
#include "app/ui/b_dialog.h"
#include "link/control_interface_list.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CEasyListCtrl;
class QFileDialog;
class CProfileStorage;

struct ControlInterfaceDialogServices {
    CProfileStorage* settings = nullptr;
    // Whether the slot's link is open, for the status column; null: "error".
    std::function<bool(int slot)> linkOpen;
    // Shows a message or asks a question (MB_OK, MB_YESNO ...) and returns the
    // answer (IDOK, IDYES ...); null: the program's message box.
    std::function<int(std::string_view text, unsigned type)> message;
    // The file to load (save false) or to save to; empty when the operator
    // cancelled. Null: the system's file dialog, run by runFileDialog.
    std::function<std::string(bool save)> chooseFile;
    // Runs that file dialog from the folder the program's other file windows
    // open in, and keeps the folder chosen; the file chosen, nothing when
    // cancelled. Null: the dialog opens in the user's documents folder.
    std::function<std::optional<std::string>(QFileDialog& dialog)> runFileDialog;
};

class CMultiControlPortConfig : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 176;
    static constexpr int kCloseId = 3;
    static constexpr int kRemoveId = 755;
    static constexpr int kLoadId = 756;
    static constexpr int kRemoveAllId = 757;
    static constexpr int kEditId = 1105;
    static constexpr int kListId = 1296;
    static constexpr int kSaveId = 1467;
    static constexpr int kMoveUpId = 1493;
    static constexpr int kMoveDownId = 1494;
    static constexpr std::string_view kCaption = "Control Interface Configuration";

    explicit CMultiControlPortConfig(ControlInterfaceDialogServices services, QWidget* parent = nullptr);
    ~CMultiControlPortConfig() override;

    // Set before the run: only the list and Close remain.
    bool readOnly = false;

    const ControlInterfaceList& List() const { return m_list; }
    // After OK: the slots whose settings were written, ascending.
    const std::vector<int>& ChangedSlots() const { return m_writtenSlots; }
    CEasyListCtrl* ListCtrl() const { return m_listCtrl; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    int Message(std::string_view text, unsigned type);
    std::string ChooseFile(bool save);
    void ShowRow(int row);
    void ShowAllRows();
    int SelectedRow() const;
    void SelectRow(int row);
    void UpdateButtons();
    void OnEdit();
    void OnRemove();
    void OnRemoveAll();
    void OnMove(bool down);
    void OnSave();
    void OnLoad();

    ControlInterfaceDialogServices m_services;
    // Asks at the first OK that meets a data file kept unread; the answer holds for this dialog.
    SettingsSaver m_saver;
    ControlInterfaceList m_list;
    CEasyListCtrl* m_listCtrl;
    std::vector<int> m_writtenSlots;
};
