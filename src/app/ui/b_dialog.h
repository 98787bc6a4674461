#pragma once
// CBDialog: the dialog most of the program's dialogs derive from. It is built
// from a dialog template of the current resource library and adds:
// - a painted background: a solid colour with an optional 3-D edge, or a bitmap
//   drawn tiled, centred, stretched or at the top-left corner (mirrored for a
//   right-to-left layout);
// - an animated modal run that fades the dialog in and out;
// - a re-layout from the template at 96 DPI (set rescaleForDpi);
// - a close lock (set closeLocked) that keeps Enter, Escape and the close
//   button from closing a dialog that lives as a child panel.
//
// Commands (button clicks and other control notifications, posted or sent
// commands) arrive in OnCommand; a click of IDOK runs OnOK, of IDCANCEL OnCancel.
#include "app/ui/dialog_ids.h"
#include "app/ui/template_rescaler.h"
#include "platform/gui/colour.h"
#include "platform/gui/dialog_builder.h"
#include "platform/gui/dpi_scaler.h"
#include "platform/window.h"

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <utility>

class QPainter;

// Window animation flags of the animated show and hide.
inline constexpr unsigned AW_HOR_POSITIVE = 0x00000001;
inline constexpr unsigned AW_HOR_NEGATIVE = 0x00000002;
inline constexpr unsigned AW_VER_POSITIVE = 0x00000004;
inline constexpr unsigned AW_VER_NEGATIVE = 0x00000008;
inline constexpr unsigned AW_CENTER = 0x00000010;
inline constexpr unsigned AW_HIDE = 0x00010000;
inline constexpr unsigned AW_ACTIVATE = 0x00020000;
inline constexpr unsigned AW_SLIDE = 0x00040000;
inline constexpr unsigned AW_BLEND = 0x00080000;

class CBDialog : public QDialog, public platform::Window {
public:
    explicit CBDialog(unsigned templateId = 0, QWidget* parent = nullptr);
    ~CBDialog() override;

    // Builds the dialog modeless from the template and runs OnInitDialog. False
    // when the template cannot be had from the current resource library.
    virtual bool Create(unsigned templateId, QWidget* parent = nullptr);
    // Creates the dialog when needed and runs it modally: the modal result, or -1
    // when the template cannot be had.
    int DoModal();
    // The same with the show and hide animated; animation stays on afterwards.
    virtual int DoModalAnimated(int showTime, unsigned showFlags, int hideTime, unsigned hideFlags);

    // Loads a bitmap of the current resource library as the background (id -1 only
    // removes the present one): 0 on success or removal, 1 when the bitmap cannot
    // be had (no bitmap then). Mirrored in a right-to-left window; with fitToClient
    // resized to an existing window's client area.
    int SetBackgroundBitmap(int bitmapId, bool fitToClient);
    // The same, resized by the factors when the window exists. A size the factors
    // cannot give (none, zero, over 65535) keeps the bitmap as loaded.
    int SetBackgroundBitmapScaled(int bitmapId, float xFactor, float yFactor);
    // 0 tiled, 1 centred, 2 stretched, 3 top-left; other values are ignored.
    void SetBackgroundMode(int mode);
    int GetBackgroundMode() const { return m_drawMode; }
    // Paints the background in the colour (with a DrawEdge edge when edge is not
    // 0) from now on. True when the colour differs from the previous one.
    bool SetBackgroundColor(platform::gui::COLORREF colour, unsigned edge = 0, unsigned edgeFlags = 15);
    platform::gui::COLORREF GetBackgroundColor() const { return m_backgroundColor; }
    bool HasSolidBackground() const { return m_solidBackground; }
    const QImage& GetBackgroundBitmap() const { return m_backgroundBitmap; }

    unsigned GetTemplateId() const { return m_templateId; }
    bool IsCloseLocked() const { return m_closeLocked; }
    bool IsAnimated() const { return m_animated; }
    // Whether Create has built the window.
    bool HasHandle() const override { return m_created; }
    const CTemplateRescaler& Rescaler() const { return m_rescaler; }

    // Places `member` where the template's control `id` is (call before Create).
    void BindControl(int id, QWidget* member) { m_builder.Bind(id, member); }
    // The template control with the id, or nullptr.
    QWidget* GetDlgItem(int id) const;

    // Routes the close request of the window (the title bar's close button).
    void OnClose();

    // Where the dialog reads the screen's DPI for its template font and layout
    // (call before Create); the primary screen unless its creator gives another.
    void SetScreenDpiSource(ScreenDpiSource source) { m_screenDpi = std::move(source); }
    // A record read from that source.
    CDpiScaler ScreenDpi() const { return ScreenDpiScaler(m_screenDpi); }

protected:
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // IDOK and IDCANCEL clicks run OnOK and OnCancel; derived dialogs take the rest.
    void OnCommand(std::uint32_t id, std::intptr_t param) override;
    // Paints the background; true when it painted (always, as the dialogs expect).
    virtual bool OnEraseBkgnd(QPainter& painter);

    // Sent through accept() and reject() as the dialog manager's IDOK and IDCANCEL.
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Set by derived classes in their constructors.
    bool m_closeLocked = false;
    bool m_rescaleForDpi = false;

private:
    ScreenDpiSource m_screenDpi = PrimaryScreenDpi;

    int LoadBackgroundBitmap(int bitmapId);
    void MirrorForLayout();
    void ReplaceBitmapResized(long long width, long long height);
    void PlayShowAnimation();
    void PlayHideAnimation();

    QImage m_backgroundBitmap;
    int m_drawMode = 0;
    bool m_solidBackground = false;
    platform::gui::COLORREF m_backgroundColor;
    unsigned m_edge = 0;
    unsigned m_edgeFlags = 15;
    bool m_animated = false;
    unsigned m_showFlags = 0;
    int m_showTime = 200;
    unsigned m_hideFlags = 0;
    int m_hideTime = 200;
    unsigned m_templateId;
    CTemplateRescaler m_rescaler;
    platform::gui::DialogBuilder m_builder;
    bool m_created = false;
    bool m_hiding = false;
};
