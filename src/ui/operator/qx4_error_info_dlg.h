#pragma once
// CQx4ErrorInfoDlg: the coloured window that covers a unit tile while the
// operator cannot work with the unit normally, and says why in rich text: no
// connection, the unit boots or updates its firmware, the PC synchronises,
// alarms, another application holds the control port, or Night Service. The
// operator can hide it; while Night Service is on its button reads "SWITCH OFF"
// and also asks the owner (WM_COMMAND 40120) to end Night Service. What it says
// comes from unit_status_info.h.
#include "app/ui/b_dialog.h"
#include "ui/operator/unit_status_info.h"

#include <string>

class CAutoRichEditCtrl;
class CQx4;
class CVexButton;

class CQx4ErrorInfoDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 340;
    static constexpr int kTextId = 1529;
    static constexpr int kButtonImageId = 10214;
    static constexpr int kButtonMaskId = 10213;

    explicit CQx4ErrorInfoDlg(QWidget* parent = nullptr, std::string face = "Tahoma");
    ~CQx4ErrorInfoDlg() override;

    // Builds the window as a child of its owner (hidden).
    bool Create(unsigned templateId, QWidget* parent = nullptr) override;
    // Not owned; the owner keeps it alive while the window exists.
    void SetUnit(CQx4* unit) { m_unit = unit; }

    // Refreshes from the unit; whether the window shows afterwards (never
    // without allowShow).
    bool UpdateInfo(bool allowShow);
    // The same from facts gathered elsewhere.
    bool UpdateInfo(const UnitStatusFacts& facts, bool allowShow);
    void HideByOperator(bool show);
    void SetColours(platform::gui::COLORREF window, platform::gui::COLORREF text);
    // Sizes the window (without moving it) and places the text and the button in it.
    void Layout(int width, int height);

    bool IsHiddenByOperator() const { return m_hiddenByOperator; }
    bool IsInformationPending() const { return m_pending; }
    int OwnerCommand() const { return m_ownerCommand; }
    const std::string& Rtf() const { return m_rtf; }
    std::string ShownText() const;
    CVexButton* Button() const { return m_button; }
    // Null until the window first shows or its text is read.
    CAutoRichEditCtrl* TextControl() const { return m_text; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    bool OnEraseBkgnd(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;

private:
    void BringTextUpToDate() const;
    // The text control is made when first needed, in the place the template
    // gives it: most tiles' windows are never shown, and a rich-text control is
    // the dearest part of the window to make.
    CAutoRichEditCtrl& MakeTextControl() const;
    QWidget* TextArea() const;
    CQx4* m_unit = nullptr;
    CVexButton* m_button = nullptr;
    QWidget* m_textPlace = nullptr;
    mutable CAutoRichEditCtrl* m_text = nullptr;
    std::string m_face;
    platform::gui::COLORREF m_textColour = 0;
    platform::gui::COLORREF m_windowColour = 0;
    bool m_hiddenByOperator = false;
    bool m_pending = false;
    int m_ownerCommand = 0;
    std::string m_rtf;
    // Whether the text control holds m_rtf and the colours' style sheet. A
    // hidden window brings them up to date only when it shows (or its text is
    // read): most of what a unit changes while the window is hidden never shows,
    // and reading rich text and a style sheet are the dearest steps here.
    mutable bool m_textCurrent = false;
    mutable bool m_styleCurrent = false;
};
