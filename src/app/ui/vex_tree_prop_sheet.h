#pragma once
// The tree property sheet the configuration sheets derive from: pages can be
// disabled (their tree items are greyed and cannot be selected), OK and "Apply Now" follow the
// editable state, a caption strip next to the buttons shows a status text, and
// Enter and Escape do not close the sheet.
#include "app/ui/tree_prop_sheet.h"
#include "util/bit_array.h"

class QLabel;

namespace TreePropSheet {

class CVexTreePropSheet : public CTreePropSheet {
public:
    explicit CVexTreePropSheet(std::string caption = {}, QWidget* parent = nullptr, int selectPage = 0);
    ~CVexTreePropSheet() override;

    // Adds the page enabled.
    void AddPage(CPropertyPage* page) override;
    // Adds the page with its disabled flag; a disabled page's tree item is greyed.
    void AddPageEx(CPropertyPage* page, bool disabled);
    // Removes the page and its flag (the flags of later pages move down).
    using CTreePropSheet::RemovePage;
    void RemovePage(int index) override;
    // Stores the flag and, when it changed, rebuilds the tree (unless held).
    // Returns the previous flag.
    bool SetPageDisabled(CPropertyPage* page, bool disabled);
    bool IsPageDisabled(int pageIndex) const { return m_disabledPages.Get(static_cast<unsigned>(pageIndex)); }

    // Editable: OK enabled and "Apply Now" shown; otherwise OK disabled and Apply
    // hidden. Applied when the window is made, or at once when it exists.
    void SetApplyEnabled(bool enabled);
    // The editable state and the caption strip's text.
    void SetStatus(bool applyEnabled, const std::string& text);
    // Grows the sheet and its pages by this much when the window is made.
    void SetExtraSize(int width, int height);
    QLabel* GetCaptionStrip() const { return m_captionStrip; }

protected:
    bool OnInitDialog() override;
    bool IsPageSelectable(int pageIndex) override;
    bool PreTranslateKeyPress(QKeyEvent& key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void OnCommand(int id) override;
    void OnTreeSelectionChanged() override;

private:
    void ApplyEditableState();
    // Puts the active page back where the extra size placed it.
    void PostRelayout();

    bool m_applyEnabled = false;
    CBitArray m_disabledPages{100, 2};
    int m_extraWidth = 0;
    int m_extraHeight = 0;
    QRect m_activePageRect;
    QLabel* m_captionStrip = nullptr;
};

} // namespace TreePropSheet
