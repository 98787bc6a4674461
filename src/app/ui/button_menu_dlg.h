#pragma once
// CButtonMenuDlg: a pop-up menu of up to 20 bitmap buttons in one row or
// column, optionally with a closing button, placed over the control that
// opened it and kept on that control's screen. It ends when an item is
// clicked (IDOK, the item's command is then available), with the closing
// button or Escape (IDCANCEL), after an optional time or when the user clicks
// elsewhere (3).
//
// Template 331 holds the closing button (id 2) and the item buttons 900..919;
// the first item's place in the template is where the stacking starts.
#include "app/ui/b_dialog.h"
#include "app/ui/button_menu_layout.h"
#include "app/ui/close_on_deactivation.h"
#include "app/window_timer.h"
#include "controls/buttons/vex_button.h"
#include "platform/gui/resource_library.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

inline constexpr unsigned kButtonMenuTemplate = 331;
inline constexpr int kButtonMenuFirstItemId = 900;
inline constexpr int kButtonMenuItemCount = 20;
inline constexpr std::uint32_t kButtonMenuCloseTimer = 21;

// The caption font of menu buttons, as the buttons' caption pair takes it.
struct ButtonMenuFont {
    int height0 = -12;
    int weight0 = 600;
    int height1 = -10;
    int weight1 = 400;
    std::string face = "Tahoma";
    platform::gui::COLORREF colour = 0x000000;
    std::uint8_t charset = 1; // DEFAULT_CHARSET
};

// One entry of SetItems.
struct ButtonMenuEntry {
    int command = 0;
    std::string caption;
    int normalImage = 0;
    int pushedImage = 1;
};

class CButtonMenuDlg : public CBDialog {
public:
    using COLORREF = platform::gui::COLORREF;
    static constexpr COLORREF kKeepColour = 0xFFFFFFFF;
    // (item index, command, item rectangle on the screen, the menu, user value)
    using RightClickCallback = std::function<void(int, int, const QRect&, CButtonMenuDlg&, std::intptr_t)>;

    explicit CButtonMenuDlg(QWidget* parent = nullptr);
    ~CButtonMenuDlg() override;

    // The items' look (their image strip, cell size in pixels, background);
    // empties every slot.
    void ResetItems(int imageId, int maskId, int width, int height, COLORREF background);
    // Fills the next slot and sets its caption font; false when 20 items exist.
    // A command of -1 makes a separator. An extra image pair (id above 0) is
    // added to the item's images. The short forms keep the button's caption font.
    bool AddItemEx(int command, int normalImage, int pushedImage, std::string caption, COLORREF textColour,
                   const ButtonMenuFont& font, bool enabled = true, int extraImageId = 0, int extraMaskId = 0);
    bool AddItem(int command, std::string caption, int normalImage = 0, int pushedImage = 1, bool enabled = true);
    bool AddItemWithImages(int command, std::string caption, int extraImageId, int extraMaskId, int normalImage,
                           int pushedImage, bool enabled = true);
    // The look, then the items (at most 20 are taken).
    void SetItems(int imageId, int maskId, int width, int height, COLORREF background,
                  const std::vector<ButtonMenuEntry>& entries);
    void SetCancelButton(int imageId, int maskId, int normalImage, int pushedImage, bool shown, std::string caption,
                         COLORREF textColour = kKeepColour);
    // Caption font of every used item and, when shown, of the closing button.
    void SetItemFont(const ButtonMenuFont& font);
    // limitHeightToAnchor: a vertical menu's items are no taller than the
    // anchor rectangle. The last flag is kept for the callers and has no effect.
    void SetLayout(bool horizontal, bool reportToParent, bool showCloseButton, bool closeOnDeactivate, bool rightToLeft,
                   bool limitHeightToAnchor, bool clampToScreen, bool reserved = false);
    // Pitch along the row and separator gap in pixels; 0 = 1.4 x the button
    // size and 0.67 x (pitch - size).
    void SetSpacing(int spacing, int gap);
    // The same as factors: pitch = spacing x the button size along the row,
    // gap = gap x (pitch - size); 1.4 and 0.67 unless set.
    void SetSizeFactors(double spacing, double gap);
    // The control that opened the menu, in screen coordinates.
    void SetAnchorRect(const QRect& rect) { m_anchor = rect; }
    // The item with this command lies on the anchor.
    void SetCurrentCommand(int command) { m_currentCommand = command; }
    void SetAutoClose(int time, bool inSeconds);
    void SetRightClickCallback(RightClickCallback callback, std::intptr_t userValue);
    // Orders the used slots by their command, ascending.
    void SortItems();
    // The language library is current while the buttons get their images.
    void SetResourceInstances(platform::gui::ResourceLibrary defaultResources,
                              platform::gui::ResourceLibrary languageResources);
    // The area the menu stays in; by default the available area of the screen
    // that holds the anchor (or the parent, or the primary screen).
    void SetScreenArea(const QRect& area) { m_screenArea = area; }

    int GetItemCount() const { return m_itemCount; }
    int GetChosenCommand() const { return m_chosenCommand; }
    int GetChosenItem() const { return m_chosenItem; }
    const QRect& GetChosenRect() const { return m_chosenRect; }
    int GetAutoCloseTime() const { return m_autoCloseTime; }
    int GetItemCommand(int slot) const;
    CVexButton& ItemButton(int slot) { return m_items.at(static_cast<std::size_t>(slot)); }
    CVexButton& CloseButton() { return m_closeButton; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnTimer(std::uint32_t id) override;
    bool OnEraseBkgnd(QPainter& painter) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        bool used = false;
        bool enabled = true;
        std::string caption;
        int command = 0;
        int extraImageId = 0;
        int extraMaskId = 0;
        int normalImage = 0;
        int pushedImage = 1;
        COLORREF textColour = kKeepColour;
    };

    bool FillNextSlot(int command, int normalImage, int pushedImage, std::string caption, COLORREF textColour,
                      bool enabled, int extraImageId, int extraMaskId);
    QSize ButtonSize();
    void LayOutButtons(const QSize& size);
    void PlaceWindow(const QSize& size);
    QRect ScreenArea() const;
    void ClickItem(int slot);

    std::array<CVexButton, kButtonMenuItemCount> m_items;
    std::array<Slot, kButtonMenuItemCount> m_slots;
    CVexButton m_closeButton;
    int m_itemCount = 0;

    int m_imageId = 0;
    int m_maskId = 0;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    COLORREF m_background = 0xC0C0C0;
    int m_closeImageId = 0;
    int m_closeMaskId = 0;
    int m_closeNormalImage = 0;
    int m_closePushedImage = 1;
    std::string m_closeCaption;
    COLORREF m_closeTextColour = kKeepColour;

    bool m_horizontal = true;
    bool m_reportToParent = false;
    bool m_showCloseButton = false;
    bool m_closeOnDeactivate = true;
    bool m_rightToLeft = false;
    bool m_limitHeightToAnchor = false;
    bool m_clampToScreen = false;
    int m_spacing = 0;
    int m_gap = 0;
    double m_spacingFactor = 1.4;
    double m_gapFactor = 0.67;
    int m_effectiveSpacing = 0;
    int m_effectiveGap = 0;

    std::optional<QRect> m_anchor;
    std::optional<QRect> m_screenArea;
    int m_autoCloseTime = 0;
    CWindowTimer m_closeTimer;
    RightClickCallback m_rightClick;
    std::intptr_t m_rightClickValue = 0;
    std::optional<platform::gui::ResourceLibrary> m_defaultResources;
    std::optional<platform::gui::ResourceLibrary> m_languageResources;
    int m_currentCommand = -1;

    int m_chosenCommand = -1;
    int m_chosenItem = -1;
    QRect m_chosenRect;
    CloseOnDeactivation m_deactivation;
};
