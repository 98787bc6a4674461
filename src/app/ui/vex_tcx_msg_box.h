#pragma once
// CVexTcxMsgBox: the message box with the owner-drawn bitmap buttons. Every
// button shows the cells of one image strip (with its mask) and a caption pair:
// a larger caption normally and a smaller one while pressed. The first button
// loads the strip from the language library; the others share it.
#include "app/ui/tcx_msg_box.h"
#include "platform/gui/resource_library.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CVexButton;

class CVexTcxMsgBox : public CTcxMsgBox {
public:
    explicit CVexTcxMsgBox(QWidget* parent = nullptr, int kind = 1);
    ~CVexTcxMsgBox() override;

    // The strip and its mask (bitmap ids), the cell size at 96 DPI and the
    // colour behind the images.
    void SetButtonBitmaps(int imageBitmapId, int maskBitmapId, int cellWidth, int cellHeight, COLORREF imageBackColour);
    // Image indices for normal, pushed, checked, blink, disabled and third state.
    void SetButtonStyle(int normal, int pushed, int checked, int blink, int disabled, int thirdState);
    // The caption pair's fonts (heights in pixels at 96 DPI; widths are measured
    // with, not drawn), face, colour and character set.
    void SetButtonFont(int height1, int width1, int weight1, int height2, int width2, int weight2,
                       std::string_view face, COLORREF textColour, std::uint8_t charset);
    // Where the button bitmaps come from: the language library while the buttons
    // are made (when given); the default library is kept for the record, the
    // current one comes back afterwards.
    void SetResourceInstances(std::optional<platform::gui::ResourceLibrary> defaultResources,
                              std::optional<platform::gui::ResourceLibrary> languageResources);

    // The button windows, in the order of the buttons.
    std::vector<CVexButton*> VexButtons() const;
    int ImageBitmapId() const { return m_imageBitmapId; }
    int MaskBitmapId() const { return m_maskBitmapId; }
    QSize CellSize() const { return {m_cellWidth, m_cellHeight}; }
    const std::array<int, 6>& ImageIndices() const { return m_imageIndices; }
    const std::string& ButtonFace() const { return m_face; }
    COLORREF ButtonTextColour() const { return m_textColour; }

protected:
    void MeasureButtons() override;

private:
    int m_imageBitmapId = 0;
    int m_maskBitmapId = 0;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    COLORREF m_imageBackColour = 0;
    std::array<int, 6> m_imageIndices{0, 1, 1, -1, -1, -1};
    int m_height1 = 0;
    int m_width1 = 0;
    int m_weight1 = 0;
    int m_height2 = 0;
    int m_width2 = 0;
    int m_weight2 = 0;
    std::string m_face;
    COLORREF m_textColour = 0xFFFFFF;
    std::uint8_t m_charset = 1;
    std::optional<platform::gui::ResourceLibrary> m_defaultResources;
    std::optional<platform::gui::ResourceLibrary> m_languageResources;
};
