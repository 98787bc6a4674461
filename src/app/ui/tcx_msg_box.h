#pragma once
// CTcxMsgBox: the program's own message box. It shows a message (rich text or
// plain) in a read-only text area, an optional icon, one row of buttons below
// and optionally a coloured background, and sizes itself to its content: the
// text gets the narrowest width that needs no more lines than at half the
// screen width. Every question and report goes through it (mostly through the
// functions of rtf_message_box.h, which use CVexTcxMsgBox).
//
// The box is built from one of three built-in templates (kind 1: titled
// "Tahoma" box; kind 2: bordered box of the shadow dialog class; others: the
// classic titled box). Lengths of the layout are dialog units of the box's
// font, scaled to the screen DPI (ScaleX, ScaleY).
//
// Ending: a button ends the box with its id; Escape and the close button with
// the cancel button's id (ignored without one); Enter with the focused button's
// id (else the default id); a click anywhere in a box without buttons with the
// default id; a box without buttons that closes on deactivation ends with 3
// when the user activates another window; the auto-close time ends it with the
// type's fallback command.
#include "app/ui/close_on_deactivation.h"
#include "platform/format.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/dialog_units.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/window.h"

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QLabel;
class QTextDocument;
class QTextEdit;

// The caption of a standard command's button (" OK ", " Cancel ", " Abort ",
// " Retry ", " Ignore ", " Yes ", " No "); empty for other ids.
std::string_view StandardButtonCaption(int id);

class CTcxMsgBox : public QDialog, public platform::Window {
public:
    using COLORREF = platform::gui::COLORREF;

    struct BTNDATA {
        int id = 0;
        std::string caption;
    };

    // Id of the text control and of the icon control.
    static constexpr int kTextControlId = 50;
    static constexpr int kIconControlId = 0xFFFF;
    // Timer of the auto-close time.
    static constexpr std::uint32_t kAutoCloseTimer = 1;

    // parent null: the box has no parent window. kind 2 registers the shadow
    // dialog class.
    explicit CTcxMsgBox(QWidget* parent = nullptr, int kind = 1);
    ~CTcxMsgBox() override;

    // The built-in template of a kind: no items, the caption as title.
    static platform::gui::DialogTemplate BuiltInTemplate(int kind, std::string_view caption);

    // Caption, message (as rich text), buttons and icon of the type code; returns
    // the type's fallback command.
    int SetMessage(std::string_view text, std::string_view caption, unsigned type);
    void AddButton(int id, bool isDefault, bool isCancel, std::string_view caption);
    // The message from a string of the current resource library, formatted with
    // the arguments; false (message unchanged) when the string is missing or does
    // not fit the arguments.
    template <class... Args>
    bool FormatMessageId(int stringId, const Args&... args)
    {
        const std::optional<std::string> format = LoadString(stringId);
        if (!format)
            return false;
        std::optional<std::string> text = platform::FormatChecked(*format, args...);
        if (!text)
            return false;
        m_message = std::move(*text);
        return true;
    }
    // Background of the box and of its text area.
    void SetBackgroundColor(COLORREF colour);
    // seconds 0 clears the setting; otherwise the box ends with `command` that
    // many seconds after it opens.
    void SetAutoClose(int seconds, int command);
    // Limits the whole box to `width` pixels (below 1: no limit); a height below
    // 1 sets no height limit.
    void SetMaxSize(int width, int height);
    // An icon from a bitmap of the current resource library (none when missing).
    void SetIconResource(int id);
    // One of the system icons (IDI_HAND ...), or a picture; a null one removes it.
    void SetSystemIcon(int iconId);
    void SetIcon(const QPixmap& icon);
    void SetText(std::string_view text) { m_message = text; }
    void SetCaption(std::string_view caption) { m_caption = caption; }
    void SetTextIsRtf(bool isRtf) { m_textIsRtf = isRtf; }
    void SetTopmost(bool topmost) { m_topmost = topmost; }
    // When not (0, 0) the box is centred on this screen point.
    void SetCentrePoint(QPoint point) { m_centrePoint = point; }
    // Stores a given text; with the text control in place shows the message again
    // and scrolls to its end. 1, or 0 without the text control.
    int ReplaceText(std::optional<std::string_view> text = std::nullopt);

    // Creates the box modeless and shows it; false when it exists already.
    bool Create();
    // Runs the box modally: the command that ended it, or -1 when it cannot run.
    int DoModal();
    // The same, fading in over showTime. The hide settings are kept; the box
    // hides without animation.
    virtual int DoModalAnimated(int showTime, unsigned showFlags, int hideTime, unsigned hideFlags);
    // Hides the box and removes its controls; Create can build it again.
    void DestroyWindow();

    // Dialog units of the box's font in pixels at the screen DPI.
    virtual int ScaleX(int n);
    virtual int ScaleY(int n);

    bool HasHandle() const override { return m_created; }

    // What the box holds, for its owner and for tests.
    const std::string& Message() const { return m_message; }
    const std::string& Caption() const { return m_caption; }
    bool TextIsRtf() const { return m_textIsRtf; }
    const std::vector<BTNDATA>& Buttons() const { return m_buttons; }
    int DefaultId() const { return m_defaultId; }
    int CancelId() const { return m_cancelId; }
    int FallbackCommand() const { return m_fallbackCommand; }
    int AutoCloseSeconds() const { return m_autoCloseSeconds; }
    int IconId() const { return m_iconId; }
    bool HasIcon() const { return !m_icon.isNull(); }
    QSize IconSize() const { return m_iconSize; }
    bool ClosesOnDeactivate() const { return m_closeOnDeactivate; }
    bool HasCustomColours() const { return m_customColours; }
    COLORREF DialogBackColour() const { return m_dialogBackColour; }
    COLORREF TextBackColour() const { return m_textBackColour; }
    int MaxTextWidth() const { return m_maxTextWidth; }
    int MaxTextHeight() const { return m_maxTextHeight; }
    QSize TextSize() const { return m_textSize; }
    QSize RowSize() const { return m_rowSize; }
    QPoint BaseUnits1000() const { return m_baseUnits1000; }
    int Kind() const { return m_kind; }
    bool IsAnimated() const { return m_animated; }
    QTextEdit* TextControl() const { return m_textCtrl; }
    QLabel* IconControl() const { return m_iconStatic; }
    // The button window of a command id, or nullptr.
    QAbstractButton* ButtonWindow(int id) const;

protected:
    // Builds the controls and lays the box out; false when that fails.
    virtual bool OnInitDialog();
    // Sizes the button row and creates the button windows.
    virtual void MeasureButtons();

    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    void OnTimer(std::uint32_t id) override;

    // Ends a modal run, or hides a modeless box, with the result.
    void EndDialog(int result);
    // Registers a button window made by MeasureButtons: its clicks end the box,
    // its keys and clicks reach the box's handling.
    void AdoptButton(QAbstractButton& button, int id);
    // Left-trimmed caption, as the button faces show it.
    static std::string TrimLeft(std::string_view caption);
    std::optional<std::string> LoadString(int stringId) const;

    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void accept() override;

    // Layout lengths in dialog units.
    int m_leftMargin = 10;
    int m_rightMargin = 10;
    int m_topMargin = 10;
    int m_bottomMargin = 7;
    int m_iconGap = 10;
    int m_textButtonGap = 7;
    int m_buttonPadX = 7;
    int m_buttonPadY = 4;
    int m_buttonGap = 7;
    int m_minButtonWidth = 40;
    int m_minButtonHeight = 0;

    CDpiScaler m_dpi{false, 96, 96};
    QSize m_textSize;
    QSize m_rowSize;
    QSize m_iconSize;
    std::vector<BTNDATA> m_buttons;
    std::vector<QAbstractButton*> m_buttonWindows;
    platform::gui::DialogBaseUnits m_baseUnits;

private:
    bool BuildWindow();
    void CreateIconControl();
    void CreateTextControl();
    void ShowMessageInTextControl();
    static int ProbeTextHeight(QTextDocument& probe, int width);
    void SizeText();
    void Layout();
    void PlaceWindow(QSize client);
    void SetInitialFocus();
    bool HandleKey(QKeyEvent& event);
    void StartUnattendedClose();
    void StartAutoCloseTimer();

    int m_kind;
    QPoint m_baseUnits1000;
    int m_maxTextWidth = -1;
    int m_maxTextHeight = -1;
    QPoint m_centrePoint;
    int m_defaultId = -1;
    int m_cancelId = -1;
    QLabel* m_iconStatic = nullptr;
    QTextEdit* m_textCtrl = nullptr;
    bool m_textIsRtf = false;
    QPixmap m_icon;
    int m_iconId = 0;
    std::string m_message;
    std::string m_caption;
    bool m_customColours = false;
    COLORREF m_dialogBackColour;
    COLORREF m_textBackColour;
    bool m_topmost = false;
    int m_fallbackCommand = 1;
    int m_autoCloseSeconds = 0;
    bool m_closeOnDeactivate = false;
    CloseOnDeactivation m_deactivation;
    bool m_animated = false;
    unsigned m_showFlags = 0;
    int m_showTime = 0;
    unsigned m_hideFlags = 0;
    int m_hideTime = 0;
    bool m_created = false;
};

// The length of one auto-close second, normally 1000 ms. Tests shorten it for
// as long as the object lives.
class ScopedAutoCloseSecond {
public:
    explicit ScopedAutoCloseSecond(std::uint32_t milliseconds);
    ~ScopedAutoCloseSecond();
    ScopedAutoCloseSecond(const ScopedAutoCloseSecond&) = delete;
    ScopedAutoCloseSecond& operator=(const ScopedAutoCloseSecond&) = delete;

private:
    std::uint32_t m_previous;
};
