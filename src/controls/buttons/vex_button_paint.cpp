// CVexButton: painting.
#include "controls/buttons/button_caption_layout.h"
#include "controls/buttons/image_list.h"
#include "controls/buttons/vex_button.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The text a plain button shows: a caption's visible text rather than its
// record lines.
QString PlainText(const CCaptionDescriber* record, const std::string& windowText)
{
    if (!record)
        return QString::fromStdString(windowText);
    QString text = QString::fromStdString(record->mainText);
    // The sub text joins only for these types or from two lines on, and not when the main text
    // already has a line feed. Main text Line with sub text busy gives "Line busy".
    if (!record->subText.empty() && (record->type == 1 || record->type == 4 || record->lineCount >= 2) &&
        !text.contains(u'\n'))
        text += u' ' + QString::fromStdString(record->subText);
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

void CVexButton::paintEvent(QPaintEvent*)
{
    // Needed before painting, as DrawPlainButton reads m_text directly and DrawItem reads
    // m_captionMode and m_records.
    SyncWindowText();
    QPainter painter(this);
    DrawItem(painter, ItemState());
}

void CVexButton::DrawPlainButton(QPainter& painter)
{
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    // The caption is that of the normal state even while pressed; only the sunken frame shows the
    // press.
    option.text = PlainText(CaptionRecordForState(kDrawNormal), m_text);
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void CVexButton::DrawItem(QPainter& painter, unsigned itemState)
{
    // Holding the shared pointer keeps the list alive for the whole paint. The layers then go on
    // in order: background, state image, overlay, caption.
    const std::shared_ptr<controls::ImageList> images = ImageList();
    if (!images || !m_ownerDraw) {
        DrawPlainButton(painter);
        return;
    }
    const int drawState = GetDrawState(itemState);

    if (!m_backgroundBitmap.isNull()) {
        painter.fillRect(rect(), platform::gui::ColorFromColorRef(m_background));
        painter.drawImage(QPoint(0, 0), m_backgroundBitmap, QRect(m_backgroundOffset, size()));
    } else if (const QColor background = platform::gui::ColorFromColorRef(m_background); background.isValid()) {
        painter.fillRect(rect(), background);
    }

    const int imageIndex = ImageIndexForState(drawState);
    images->Draw(painter, imageIndex, QPoint(0, 0));

    const std::shared_ptr<controls::ImageList> overlay = OverlayImageList();
    const bool overlayImages = overlay && !overlay->IsEmpty();
    // With a first record of type 2 the overlay is not drawn here, but its list is still handed to
    // DrawButtonCaption below.
    if (overlayImages && !(m_records.size() > 0 && m_records[0].type == 2)) {
        const QSize cell = overlay->CellSize();
        // The cell is centred by its halves: a width of 80 and a cell of 32 give x = 40 - 16 = 24.
        overlay->Draw(painter, imageIndex, QPoint(width() / 2 - cell.width() / 2, height() / 2 - cell.height() / 2));
    }

    if (m_captionMode == kCaptionNone)
        return;
    const CCaptionDescriber* record = CaptionRecordForState(drawState);
    if (!record)
        return;
    painter.save();
    painter.setPen(platform::gui::ColorFromColorRef(record->colour));
    PainterCaptionCanvas canvas(painter);
    // The caption is laid out in the image cell, not in the widget's size.
    DrawButtonCaption(canvas, *record, m_cell, drawState == kDrawDisabled, overlayImages ? overlay.get() : nullptr);
    painter.restore();
}
