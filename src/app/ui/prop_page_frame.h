#pragma once
// The page frame of the tree property sheet: the window where the tab control used
// to be. Pages are shown inside it; above them it can paint a caption bar with the
// selected node's text and icon, and for a tree node without page it shows a
// message in its middle.
#include "platform/gui/draw_text.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <optional>
#include <string>

class QPainter;

namespace TreePropSheet {

// The frame's state and painting, without a window of its own.
class CPropPageFrame {
public:
    CPropPageFrame() = default;
    virtual ~CPropPageFrame() = default;
    CPropPageFrame(const CPropPageFrame&) = delete;
    CPropPageFrame& operator=(const CPropPageFrame&) = delete;

    // Creates the frame window as a child of parent at rect (parent coordinates).
    virtual bool CreateFrameWindow(unsigned style, const QRect& rect, QWidget* parent, int id) = 0;
    virtual QWidget* GetFrameWindow() = 0;

    virtual void SetCaptionVisible(bool visible);
    virtual void SetCaptionHeight(int height);
    // The icon is the caller's; a null pixmap means none.
    virtual void SetCaptionText(const std::string& text, const QPixmap& icon = {});
    virtual void SetMessageText(const std::string& text);
    virtual void SetMessageFormat(unsigned format);

    // The caption bar (when visible), then the message.
    virtual void Paint(QPainter& painter);
    // The client area below the caption bar.
    virtual QRect GetMessageRect();
    virtual void PaintMessage(QPainter& painter, const QRect& rect, const std::string& text, unsigned format);
    // The caption bar; an empty rectangle at the top while it is hidden.
    virtual QRect GetCaptionRect();
    virtual void PaintCaption(QPainter& painter, const QRect& rect, const std::string& text, const QPixmap& icon);

    bool GetShowCaption() const { return m_captionVisible; }
    int GetCaptionHeight() const { return m_captionHeight; }
    const std::string& GetCaptionText() const { return m_captionText; }
    const QPixmap& GetCaptionIcon() const { return m_captionIcon; }
    const std::string& GetMessageText() const { return m_messageText; }
    unsigned GetMessageFormat() const { return m_messageFormat; }

protected:
    QRect ClientRect();
    // Repaints the area when the window exists.
    void SafeInvalidate(const QRect& area);

private:
    bool m_captionVisible = false;
    int m_captionHeight = 0;
    std::string m_captionText;
    QPixmap m_captionIcon;
    std::string m_messageText;
    unsigned m_messageFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
};

// The frame window the sheet creates: button-face background, a caption bar in a
// gradient from the active caption colour to the background, in the bold caption
// font.
class CPropPageFrameDefault : public QWidget, public CPropPageFrame {
public:
    CPropPageFrameDefault();

    bool CreateFrameWindow(unsigned style, const QRect& rect, QWidget* parent, int id) override;
    QWidget* GetFrameWindow() override;
    void SetCaptionText(const std::string& text, const QPixmap& icon = {}) override;
    QRect GetMessageRect() override;
    void PaintCaption(QPainter& painter, const QRect& rect, const std::string& text, const QPixmap& icon) override;

    // The frame's own copy of the caption icon; none without an icon.
    const std::optional<QPixmap>& CaptionImage() const { return m_captionImage; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_created = false;
    std::optional<QPixmap> m_captionImage;
};

// The colour of column x of a caption gradient from `from` (at left) towards `to`
// over [left, right): each channel from + (to - from) * (x - left) / (right - left),
// truncated. An empty range gives `from`.
QColor CaptionGradientColour(const QColor& from, const QColor& to, int x, int left, int right);

} // namespace TreePropSheet
