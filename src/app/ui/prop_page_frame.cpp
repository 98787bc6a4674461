#include "app/ui/prop_page_frame.h"

#include "platform/gui/colour.h"

#include <QPaintEvent>
#include <QPainter>

namespace TreePropSheet {

// ---- CPropPageFrame ----

void CPropPageFrame::SetCaptionVisible(bool visible)
{
    m_captionVisible = visible;
    SafeInvalidate(GetCaptionRect());
}

void CPropPageFrame::SetCaptionHeight(int height)
{
    m_captionHeight = height;
    SafeInvalidate(GetCaptionRect());
}

void CPropPageFrame::SetCaptionText(const std::string& text, const QPixmap& icon)
{
    m_captionText = text;
    m_captionIcon = icon;
    SafeInvalidate(GetCaptionRect());
}

void CPropPageFrame::SetMessageText(const std::string& text)
{
    m_messageText = text;
    SafeInvalidate(GetMessageRect());
}

void CPropPageFrame::SetMessageFormat(unsigned format)
{
    m_messageFormat = format;
    SafeInvalidate(GetMessageRect());
}

void CPropPageFrame::Paint(QPainter& painter)
{
    if (m_captionVisible)
        PaintCaption(painter, GetCaptionRect(), m_captionText, m_captionIcon);
    PaintMessage(painter, GetMessageRect(), m_messageText, m_messageFormat);
}

QRect CPropPageFrame::GetMessageRect()
{
    QRect rect = ClientRect();
    if (m_captionVisible)
        rect.setTop(rect.top() + m_captionHeight);
    return rect;
}

void CPropPageFrame::PaintMessage(QPainter& painter, const QRect& rect, const std::string& text, unsigned format)
{
    if (text.empty() || rect.isEmpty())
        return;
    painter.save();
    if (QWidget* window = GetFrameWindow()) {
        painter.setFont(window->font());
        painter.setPen(window->palette().color(QPalette::WindowText));
    }
    painter.setBackgroundMode(Qt::TransparentMode);
    QRect area = rect;
    DrawText(painter, text, area, format & ~DT_CALCRECT);
    painter.restore();
}

QRect CPropPageFrame::GetCaptionRect()
{
    QRect rect = ClientRect();
    rect.setHeight(m_captionVisible ? std::max(0, m_captionHeight) : 0);
    return rect;
}

void CPropPageFrame::PaintCaption(QPainter&, const QRect&, const std::string&, const QPixmap&) {}

QRect CPropPageFrame::ClientRect()
{
    QWidget* window = GetFrameWindow();
    return window ? window->rect() : QRect();
}

void CPropPageFrame::SafeInvalidate(const QRect& area)
{
    if (QWidget* window = GetFrameWindow())
        window->update(area);
}

// ---- CPropPageFrameDefault ----

CPropPageFrameDefault::CPropPageFrameDefault()
{
    setWindowTitle(QStringLiteral("Page Frame"));
    setAutoFillBackground(false);
}

bool CPropPageFrameDefault::CreateFrameWindow(unsigned, const QRect& rect, QWidget* parent, int)
{
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(rect);
    setFont(parent->font());
    m_created = true;
    show();
    return true;
}

QWidget* CPropPageFrameDefault::GetFrameWindow()
{
    return m_created ? this : nullptr;
}

void CPropPageFrameDefault::SetCaptionText(const std::string& text, const QPixmap& icon)
{
    CPropPageFrame::SetCaptionText(text, icon);
    m_captionImage.reset();
    if (!icon.isNull())
        m_captionImage = icon.copy(); // the frame keeps its own copy; the caller's may go
}

QRect CPropPageFrameDefault::GetMessageRect()
{
    QRect rect = CPropPageFrame::GetMessageRect();
    if (GetShowCaption())
        rect.setTop(rect.top() + 1);
    return rect;
}

QColor CaptionGradientColour(const QColor& from, const QColor& to, int x, int left, int right)
{
    if (right <= left)
        return from;
    const double share = static_cast<double>(x - left) / static_cast<double>(right - left);
    auto channel = [share](int a, int b) {
        return static_cast<int>(a + (b - a) * share);
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

void CPropPageFrameDefault::PaintCaption(QPainter& painter, const QRect& rect, const std::string& text, const QPixmap&)
{
    if (rect.isEmpty())
        return;
    // The bar fades from the active caption colour into the frame's background.
    const QColor from = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor to = palette().color(QPalette::Window);
    const int left = rect.left();
    const int right = rect.left() + rect.width();
    for (int x = left; x < right; ++x)
        painter.fillRect(QRect(x, rect.top(), 1, rect.height()), CaptionGradientColour(from, to, x, left, right));

    int textLeft = rect.left();
    if (m_captionImage && !m_captionImage->isNull()) {
        const QSize size = m_captionImage->deviceIndependentSize().toSize();
        const int y = (rect.top() + rect.top() + rect.height()) / 2 - size.height() / 2;
        painter.drawPixmap(QPoint(rect.left() + 3, y), *m_captionImage);
        textLeft += size.width() + 3;
    }
    textLeft += 4;

    painter.save();
    // The caption font in bold: the frame's own font (the sheet's) plays the
    // system caption font's part, so the bar matches the pages below it.
    QFont font = this->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Active, QPalette::HighlightedText));
    painter.setBackgroundMode(Qt::TransparentMode);
    QRect textRect(textLeft, rect.top(), std::max(0, left + rect.width() - textLeft), rect.height());
    DrawText(painter, text, textRect, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    painter.restore();
}

void CPropPageFrameDefault::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.fillRect(rect(), palette().color(QPalette::Window));
    Paint(painter);
}

} // namespace TreePropSheet
