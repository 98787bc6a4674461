#pragma once
// CSelectedUnitPanel: the "LEVELS" panel of the main window, below the quick
// dials or, where the tiles leave a band free below them, in that band. It follows the selected unit: its name and one
// level panel per line (the line's two audio levels and its level-control symbol). Why a unit cannot be worked with
// normally its tile says.
#include "app/ui/gui_services.h"
#include "ui/operator/mt2_level_dlg.h"

#include <QWidget>

#include <array>
#include <memory>

class CQx4;
class CUpdateObject;
class QLabel;

class CSelectedUnitPanel : public QWidget {
public:
    static constexpr int kLineCount = 6;

    CSelectedUnitPanel(const GuiServices& gui, QWidget* parent);
    ~CSelectedUnitPanel() override;

    // Builds the meters.
    void Create();
    // Follows another unit (null: none); everything is refreshed from it.
    void SetUnit(CQx4* unit);
    // Null also once the unit is gone (its tile was laid out anew).
    CQx4* GetUnit() const;
    // The unit changed: refreshes what its change flags name.
    void OnUnitChanged(const CUpdateObject& flags);
    void RefreshLevels();
    void RefreshLines();

    // The lines sit in 1, 2, 3 or 6 columns, as many as the width has room for.
    static int ColumnsFor(int width);
    // The least height that shows every meter at that width.
    int MinimumHeightFor(int width) const;

    CMt2LevelDlg& Level(int line) { return *m_levels.at(static_cast<std::size_t>(line)); }
    QLabel& Title() { return *m_title; }
    QLabel& UnitName() { return *m_unitName; }
    QLabel& LineLabel(int line) { return *m_lineLabels.at(static_cast<std::size_t>(line)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOut();
    int HeaderHeight() const;

    GuiServices m_gui;
    CQx4* m_unit = nullptr;
    std::weak_ptr<const bool> m_unitAlive;
    QLabel* m_title = nullptr;
    QLabel* m_unitName = nullptr;
    std::array<QLabel*, kLineCount> m_lineLabels{};
    std::array<std::unique_ptr<CMt2LevelDlg>, kLineCount> m_levels;
    int m_meterHeight = 0;
};
