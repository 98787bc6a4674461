#pragma once
// CMt2LevelDlg: a line's level panel, two horizontal meters with the line's two
// audio levels as the unit reports them. Meter B also carries a symbol while
// the line's level control is on. From template 374 a scale of five (or, when
// narrow, three) labels runs under the meters; the unit tiles create theirs
// from template 400, without a scale.
#include "app/ui/b_dialog.h"
#include "controls/buttons/image_list.h"
#include "controls/buttons/level_indicator.h"

#include <cstdint>
#include <memory>
#include <vector>

class CQx4;

class CMt2LevelDlg : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 374;
    static constexpr unsigned kTileTemplateId = 400;
    static constexpr int kMeterBId = 1532;
    static constexpr int kMeterAId = 1533;
    static constexpr int kScaleId = 1534;
    static constexpr int kUnlitBitmap = 10136;
    static constexpr int kLitBitmap = 10135;
    static constexpr int kSymbolBitmap = 10285;
    static constexpr int kSymbolWidth = 11;
    static constexpr int kScaleBitmap = 10286;
    static constexpr int kScaleImageCount = 10;
    static constexpr int kMinimumLevel = -48;
    static constexpr int kMaximumLevel = 0;

    explicit CMt2LevelDlg(QWidget* parent = nullptr, platform::gui::COLORREF background = 0x2D2D2D);
    ~CMt2LevelDlg() override;

    // Builds the panel as a child of the parent; template 400 draws no scale.
    bool Create(unsigned templateId, QWidget* parent = nullptr) override;

    // Meter B shows the line's entry of the unit's level set A, meter A that of set B.
    void UpdateLevels(const CQx4* unit, int line);
    // The background colour and meter B's symbol, each repainted only when it changes.
    void UpdateState(const CQx4* unit, int line, platform::gui::COLORREF colour);

    // 1: images 0..4 of the scale strip; 0: images 5..9.
    void SetScaleSet(std::uint8_t set);
    bool DrawsScale() const { return m_drawScale != 0; }
    // A scale label's width, scaled to the screen (also without a scale drawn).
    int ScaleImageWidth() const { return m_scaleWidth; }
    // The scale labels drawn last (for the tests): the images in order.
    const std::vector<int>& DrawnScaleImages() const { return m_drawnScale; }
    int RepaintsForBackground() const { return m_backgroundRepaints; }

    CBmpLevelIndicator& MeterA() { return m_meterA; }
    CBmpLevelIndicator& MeterB() { return m_meterB; }

protected:
    bool OnInitDialog() override;
    bool OnEraseBkgnd(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetMeterBitmaps(CBmpLevelIndicator& meter);
    void LoadScaleImages();
    void LayoutMeters();

    CBmpLevelIndicator m_meterA;
    CBmpLevelIndicator m_meterB;
    std::unique_ptr<controls::ImageList> m_scaleImages;
    std::uint8_t m_scaleSet = 1;
    std::uint8_t m_drawScale = 1;
    int m_scaleWidth = 0;
    int m_scaleHeight = 0;
    platform::gui::COLORREF m_initialBackground;
    std::vector<int> m_drawnScale;
    int m_backgroundRepaints = 0;
};
