#pragma once
// CVexTabCtrl: a tab bar that draws its tabs itself, in two flat grey tones with
// an optional image per tab, on a background of one colour. Every tab keeps a
// number of its owner's (item data) and the index of its image in the control's
// image list; the overview keeps a page number in each.
//
// A tab's colour: 0xFAFAFA when its item state is exactly "selected", 0xA0A0A0
// otherwise, so the selected tab of a control that has the focus (selected
// and focus) shows in the unselected tone. Text starts 4 pixels right of the
// tab's left edge, or right of its image.
#include "platform/gui/colour.h"

#include <QTabBar>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace controls {
class ImageList;
}

class CVexTabCtrl : public QTabBar {
public:
    using COLORREF = platform::gui::COLORREF;

    static constexpr unsigned ODS_SELECTED = 0x0001;
    static constexpr unsigned ODS_FOCUS = 0x0010;
    static constexpr COLORREF kSelectedColour = 0xFAFAFA;
    static constexpr COLORREF kUnselectedColour = 0xA0A0A0;
    // The text buffer of a tab: longer texts are drawn cut to this many UTF-16 units.
    static constexpr int kMaxTextUnits = 199;

    explicit CVexTabCtrl(QWidget* parent = nullptr);
    ~CVexTabCtrl() override;

    // The colour behind the tabs; its owner sets it before the control is shown.
    COLORREF m_backgroundColour = 0;

    // A new tab at the index (appended past the end); returns its index.
    int InsertItem(int index, std::string_view text, int image = -1, std::intptr_t data = 0);
    bool DeleteItem(int index);
    void DeleteAllItems();
    int GetItemCount() const { return count(); }
    // 0 for a tab that does not exist.
    std::intptr_t GetItemData(int index) const;
    bool SetItemData(int index, std::intptr_t data);
    // -1 for none or a tab that does not exist.
    int GetItemImage(int index) const;
    bool SetItemImage(int index, int image);
    std::string GetItemText(int index) const;

    // The images of the tabs (shared; none removes them).
    void SetImageList(std::shared_ptr<controls::ImageList> images);
    std::shared_ptr<controls::ImageList> GetImageList() const { return m_images; }
    // Every tab this size (fixed-width tabs); an invalid size sizes them by their content.
    void SetItemSize(QSize size);

    int GetCurSel() const { return currentIndex(); }
    void SetCurSel(int index) { setCurrentIndex(index); }
    // Selects the first tab whose item data is data; nothing when none has it.
    void SelectByData(std::intptr_t data);

    // The rectangle a tab's owner drawing fills (inside the frame the bar draws).
    QRect ItemRect(int index) const;
    // The item state a tab is drawn with now.
    unsigned ItemState(int index) const;

    // Where a tab's parts go in its item rectangle.
    struct ItemLayout {
        COLORREF colour = kUnselectedColour;
        bool drawImage = false;
        QRect imageRect;  // the image's place, clipped to the item
        int textLeft = 0; // from the item's left edge
    };
    // imageSize is invalid when the tab has no image to draw.
    static ItemLayout LayoutItem(const QRect& item, unsigned itemState, QSize imageSize);

protected:
    virtual void DrawItem(QPainter& painter, const QRect& item, unsigned itemState, int index);
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    struct ItemExtra {
        std::intptr_t data = 0;
        int image = -1;
    };
    bool IsTab(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }
    void Relayout();
    // The tab's image size when it has one the list holds; invalid otherwise.
    QSize ImageSizeOf(int index) const;

    std::vector<ItemExtra> m_items;
    std::shared_ptr<controls::ImageList> m_images;
    QSize m_itemSize;
    // InsertItem fills in what tabInserted made.
    ItemExtra m_pending;
};
