#pragma once
// CGroupCheck: a check box that sits on the top edge of a group box in place of
// its caption and switches the group's controls with its check: enables and
// disables them, or in show mode shows and hides them. The group is a list of
// control ids, or every sibling that lies over the group box (not one that
// covers the whole box, like a background picture).
//
// Check states as the dialogs count them: 0 unchecked, 1 checked, 2
// indeterminate (which disables the group in enable mode and shows it in show
// mode).
#include "platform/gui/dpi_scaler.h"

#include <QCheckBox>
#include <QPointer>

#include <span>
#include <utility>
#include <vector>

class CGroupCheck : public QCheckBox {
public:
    explicit CGroupCheck(QWidget* parent = nullptr);
    CGroupCheck(const QString& text, QWidget* parent);

    // Takes the group box: clears its title while the check box is shown, sizes
    // the check box to its text plus 25 pixels at 96 DPI (scaled to the screen)
    // and, with placeOnFrame, puts it 10 pixels (scaled) right of the box's left
    // edge on its top edge, above the box. Then applies the check.
    void Attach(QWidget* groupBox, bool showMode, bool hideGroupBox, bool placeOnFrame);
    // The same with the parent's child of that id, placed on the frame.
    void AttachById(int groupBoxId, bool showMode, bool hideGroupBox);
    // The group as control ids of the parent's children; an empty list means the
    // controls over the group box.
    void SetIdList(std::span<const int> ids);
    void SetIdListAndModes(std::span<const int> ids, bool showMode, bool hideGroupBox);

    // Where Attach reads the screen's DPI; the primary screen unless the check's
    // creator gives another.
    void SetScreenDpiSource(ScreenDpiSource source) { m_screenDpi = std::move(source); }

    void SetCheck(int check);
    int GetCheck() const;
    // A three-state check box cycles through the indeterminate state when clicked;
    // a two-state one (the default) only shows it when set.
    void SetThreeState(bool threeState);
    // Enables or shows the group as the check says.
    void ApplyState();
    // Shows or hides the group and the check box (and in show mode the group box).
    void ShowGroup(bool show);

    // The controls the check switches now.
    std::vector<QWidget*> GroupControls() const;
    QWidget* GroupBox() const { return m_groupBox.data(); }
    bool ShowMode() const { return m_showMode; }
    bool HidesGroupBox() const { return m_hideGroupBox; }

protected:
    void nextCheckState() override;

private:
    QPointer<QWidget> m_groupBox;
    bool m_threeState = false;
    bool m_showMode = false;
    bool m_hideGroupBox = false;
    std::vector<int> m_ids;
    ScreenDpiSource m_screenDpi = PrimaryScreenDpi;
};
