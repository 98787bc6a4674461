#pragma once
// CQx4ScoDlg: the single-control view, a status-only view of one unit on the
// tile's base: it owns and connects its unit like a tile and shows the state
// LED in a title strip over four self-shrinking status labels. It has no line
// rows and no call buttons, so the unit's change notification never reaches
// line data here: the base handles it alone.
#include "controls/lists/auto_font_size_label.h"
#include "ui/operator/single_control_overview_dlg.h"

#include <QFrame>
#include <array>

class CQx4ScoDlg : public CSingleControlOverviewDlg {
public:
    static constexpr unsigned kTemplateId = 171;
    static constexpr int kLeftFrameId = 1295;
    static constexpr int kRightFrameId = 1296;
    // Top to bottom, left column then right column.
    static constexpr std::array<int, 4> kLabelIds{1277, 1280, 1278, 1281};
    static constexpr platform::gui::COLORREF kTextColour = 0x646464;

    CQx4ScoDlg(QWidget* parent, const GuiServices& gui, UnitServices unitServices);
    ~CQx4ScoDlg() override;

    bool Create(unsigned templateId, QWidget* parent = nullptr) override;

    // The LED's background, then each label's opaque background and text colour.
    void SetColours(platform::gui::COLORREF textColour, platform::gui::COLORREF backgroundColour);

    CAutoFontSizeLabel& Label(int index) { return m_labels.at(static_cast<std::size_t>(index)); }

protected:
    bool OnInitDialog() override;

private:
    QFrame m_leftFrame;
    QFrame m_rightFrame;
    std::array<CAutoFontSizeLabel, 4> m_labels;
};
