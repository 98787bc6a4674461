#pragma once
// CPopUpMessageManagerDlg: a unit's "POP-UP Message History". Every message the
// program shows, or would have shown, about the unit goes through it: it is
// recorded with its time (UnitMessageHistory) and listed in this modeless
// window, then shown as a styled message box unless pop-ups are suppressed
// for the unit (its tile is not selected); a suppressed box answers with the
// default answer of its type at once. Closing the window only hides it.
#include "app/ui/b_dialog.h"
#include "unit/unit_messages.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CVexButton;
class QTreeWidget;
class QWidget;

class CPopUpMessageManagerDlg : public CBDialog, public UnitMessageHistory {
public:
    static constexpr unsigned kTemplateId = 172;
    static constexpr int kListId = 1280;

    // What shows the styled box of a message (caption empty: the application
    // title) and returns the pressed button id; unset: the rich-text message box.
    using MessageBoxRunner = std::function<int(const UnitMessage& message, QWidget* parent)>;

    // The window (modeless, without owner) is created hidden when it is first
    // shown or its list is read.
    explicit CPopUpMessageManagerDlg(QWidget* parent = nullptr, MessageBoxRunner runner = {});
    ~CPopUpMessageManagerDlg() override;

    // Shows the window and brings it to the top.
    void Show();
    void ShowHistoryWindow() override { Show(); }

    // Records and lists the message (a blank caption when none is given);
    // returns the default answer of the box type.
    int AddMessage(std::string_view text, std::string_view caption, unsigned boxType);
    // Records the message, then shows the box unless pop-ups are suppressed
    // (the default answer then); the pressed button id.
    int ShowMessageWithCaption(std::string_view text, std::string_view caption, unsigned boxType, QWidget* parent,
                               std::uint32_t textColour, std::uint32_t backColour);
    // The same with a blank recorded caption and the application title on the box.
    int ShowMessage(std::string_view text, unsigned boxType, QWidget* parent, std::uint32_t textColour,
                    std::uint32_t backColour);
    // The unit object's messages.
    int ShowMessage(const UnitMessage& message) override;

    // The list of recorded messages: "Timestamp", "Caption", "Message".
    QTreeWidget& GetList();
    // The number of rows listed so far (each row's item data is its number).
    int GetRowCount() const { return m_rowCount; }

protected:
    bool OnInitDialog() override;
    // The "Close" button and Escape hide the window; it is never destroyed here.
    void OnOK() override;
    void OnCancel() override;

private:
    void CreateWindowOnce();
    int PopUp(const UnitMessage& message, QWidget* parent);
    int Add(std::string_view text, std::string_view caption, unsigned boxType, std::uint32_t markColour);
    void AppendRow(const Entry& entry, std::uint32_t markColour);

    // Made with the window (children of it).
    QTreeWidget* m_list = nullptr;
    CVexButton* m_close = nullptr;
    MessageBoxRunner m_runner;
    int m_rowCount = 0;
    // The colour of each recorded message's mark (its box's background colour).
    std::vector<std::uint32_t> m_marks;
};
