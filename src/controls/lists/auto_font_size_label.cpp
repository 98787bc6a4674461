#include "controls/lists/auto_font_size_label.h"

#include <QFontMetrics>

CAutoFontSizeLabel::CAutoFontSizeLabel(QWidget* parent) : CLabel(parent) {}

void CAutoFontSizeLabel::SetFontFaceAndSize(std::string_view face, int fontSize, int minFontSize)
{
    m_faceName = std::string(face);
    m_fontSize = fontSize;
    m_minFontSize = minFontSize;
    SetFontName(face);
    SetFontSizeUnscaled(fontSize);
}

void CAutoFontSizeLabel::SetFontFaceAndSize(std::string_view face, int fontSize, int minFontSize, CDpiScaler& dpi)
{
    m_faceName = std::string(face);
    m_fontSize = fontSize;
    m_minFontSize = minFontSize;
    SetFontName(face);
    SetFontSize(fontSize, &dpi);
}

void CAutoFontSizeLabel::OnTextSet()
{
    int size = m_fontSize;
    SetFontSize(size);
    const QString current = text();
    // Lowered while the text is at least as wide as the label and the size
    // before lowering is not below the smallest; never below one pixel, where
    // the font record would read the size as "default" or flip its sign.
    while (QFontMetrics(font()).horizontalAdvance(current) >= width() && size >= m_minFontSize && size > 1) {
        --size;
        SetFontSize(size);
    }
}
