#pragma once
// CAutoFontSizeLabel: a label whose font shrinks, one pixel at a time, until
// its text fits the label's width (status texts of varying length).
#include "controls/lists/label.h"

class CAutoFontSizeLabel : public CLabel {
public:
    explicit CAutoFontSizeLabel(QWidget* parent = nullptr);

    // The face, the largest size (at 96 DPI) and the smallest size the fit
    // goes down to (one below it at the most); sets the face and the size unscaled.
    void SetFontFaceAndSize(std::string_view face, int fontSize, int minFontSize);
    // The same with the size scaled by the given DPI.
    void SetFontFaceAndSize(std::string_view face, int fontSize, int minFontSize, CDpiScaler& dpi);

    int FontSize() const { return m_fontSize; }
    int MinFontSize() const { return m_minFontSize; }

protected:
    void OnTextSet() override;

private:
    std::string m_faceName = "Tahoma";
    int m_fontSize = 8;
    // Until the owner sets it the font is not made smaller than one step below
    // its starting size.
    int m_minFontSize = 8;
};
