/*
 * Builds the bitmap buttons of a message box. The setters only store values, which MeasureButtons
 * reads later, so they must be called before it runs. It scales the sizes by DPI, finds one row
 * size that fits every caption, then makes a button for each entry and hands it to the base class,
 * where VexButtons finds them again.
 */
#include "app/ui/vex_tcx_msg_box.h"

#include "app/ui/current_resources.h"
#include "controls/buttons/vex_button.h"
#include "platform/gui/dialog_controls.h"
#include "platform/gui/font_utils.h"
#include "platform/gui/gdi_font.h"

#include <QString>

namespace {

constexpr std::uint8_t OUT_CHARACTER_PRECIS = 2;
constexpr std::uint8_t CLIP_STROKE_PRECIS = 2;

} // namespace

CVexTcxMsgBox::CVexTcxMsgBox(QWidget* parent, int kind) : CTcxMsgBox(parent, kind)
{
    // The image buttons carry their own padding: the gap between them takes it.
    m_buttonGap += 2 * m_buttonPadX;
    // Cleared only after the line above has used it: a gap of 6 and a pad of 10 give a gap of 26.
    m_buttonPadX = 0;
}

CVexTcxMsgBox::~CVexTcxMsgBox() = default;

void CVexTcxMsgBox::SetButtonBitmaps(int imageBitmapId, int maskBitmapId, int cellWidth, int cellHeight,
                                     COLORREF imageBackColour)
{
    m_imageBitmapId = imageBitmapId;
    m_maskBitmapId = maskBitmapId;
    m_cellWidth = cellWidth;
    m_cellHeight = cellHeight;
    m_imageBackColour = imageBackColour;
}

void CVexTcxMsgBox::SetButtonStyle(int normal, int pushed, int checked, int blink, int disabled, int thirdState)
{
    m_imageIndices = {normal, pushed, checked, blink, disabled, thirdState};
}

void CVexTcxMsgBox::SetButtonFont(int height1, int width1, int weight1, int height2, int width2, int weight2,
                                  std::string_view face, COLORREF textColour, std::uint8_t charset)
{
    m_height1 = height1;
    m_width1 = width1;
    m_weight1 = weight1;
    m_height2 = height2;
    m_width2 = width2;
    m_weight2 = weight2;
    m_face = face;
    m_textColour = textColour;
    m_charset = charset;
}

void CVexTcxMsgBox::SetResourceInstances(std::optional<platform::gui::ResourceLibrary> defaultResources,
                                         std::optional<platform::gui::ResourceLibrary> languageResources)
{
    m_defaultResources = defaultResources;
    m_languageResources = languageResources;
}

std::vector<CVexButton*> CVexTcxMsgBox::VexButtons() const
{
    std::vector<CVexButton*> buttons;
    // The cast is unchecked; it relies on MeasureButtons adopting nothing but CVexButton objects.
    for (QAbstractButton* button : m_buttonWindows)
        buttons.push_back(static_cast<CVexButton*>(button));
    return buttons;
}

void CVexTcxMsgBox::MeasureButtons()
{
    m_dpi.Init();
    // Integer division drops the fraction: a cell 75 wide at 120 DPI becomes 93, from 93.75.
    const int cellWidth = m_cellWidth * m_dpi.DpiX() / 96;
    const int cellHeight = m_cellHeight * m_dpi.DpiY() / 96;
    m_rowSize = QSize(cellWidth, cellHeight);

    std::optional<ScopedResourceLibrary> languageScope;
    if (m_languageResources)
        languageScope.emplace(*m_languageResources);

    // The captions are measured in the normal (larger) caption font, blanks and all.
    platform::gui::LogFont measuring;
    measuring.lfHeight = MulDiv(m_height1, m_dpi.DpiY(), 96);
    measuring.lfWidth = MulDiv(m_width1, m_dpi.DpiX(), 96);
    measuring.lfWeight = m_weight1;
    measuring.lfCharSet = m_charset;
    measuring.lfOutPrecision = OUT_CHARACTER_PRECIS;
    measuring.lfClipPrecision = CLIP_STROKE_PRECIS;
    measuring.lfQuality = platform::gui::CLEARTYPE_NATURAL_QUALITY;
    measuring.lfFaceName = m_face;
    const QFont measuringFont = platform::gui::FontFromLogFont(measuring);
    // The larger width and the larger height are taken separately: a cell of 80 by 24 and a text
    // of 95 by 20 give 95 by 24.
    for (const BTNDATA& data : m_buttons)
        m_rowSize = m_rowSize.expandedTo(TextExtentWithFont(measuringFont, data.caption, this));

    // Read while the language scope is in force, so the bitmaps come from that library when one
    // was given.
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    CVexButton* first = nullptr;
    for (const BTNDATA& data : m_buttons) {
        auto* button = new CVexButton(this);
        platform::gui::SetControlId(*button, data.id);
        button->setFocusPolicy(Qt::StrongFocus);
        // Placed at the cell's size, so the strip goes in unstretched.
        button->resize(cellWidth, cellHeight);
        if (!first) {
            button->LoadImageStrip(resources.Bitmap(m_imageBitmapId), resources.Bitmap(m_maskBitmapId), m_cellWidth,
                                   m_cellHeight, m_imageBackColour);
            first = button;
        } else {
            // Needs the first button's strip to be loaded already; indices and fonts are still set
            // on every button below.
            button->CopyAppearance(first);
        }
        const auto& indices = m_imageIndices;
        button->SetImageIndices(indices[0], indices[1], indices[2], indices[3], indices[4], indices[5]);
        button->SetCaptionFont(m_height1, m_weight1, m_height2, m_weight2, m_face, m_textColour, m_charset, &m_dpi);
        // The leading blanks are cut here but were measured above, so they widen the row without
        // being drawn.
        button->SetCaptionText(TrimLeft(data.caption), true, &m_dpi);
        AdoptButton(*button, data.id);
    }
    languageScope.reset();
    // Only the height is padded, since the constructor moved the horizontal pad into the gap: 24
    // with a scaled pad of 4 becomes 32.
    m_rowSize.rheight() += 2 * ScaleY(m_buttonPadY);
}
