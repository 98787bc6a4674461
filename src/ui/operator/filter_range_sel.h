#pragma once
// CFilterRangeSel: the pop-up of the last-calls panel's filter button: six
// fixed filters, or a custom range of two days and times.
#include "app/ui/b_dialog.h"
#include "app/ui/gui_services.h"
#include "callerdb/last_calls_view.h"
#include "controls/buttons/vex_button.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <array>

class CFilterRangeSel : public CBDialog {
public:
    static constexpr unsigned kTemplateId = 970;
    static constexpr std::array<int, 6> kModeButtonIds{1768, 1769, 1770, 1772, 1771, 1773};
    static constexpr int kCustomRangeId = 1774;
    static constexpr int kStartDayId = 1764;
    static constexpr int kEndDayId = 1765;
    static constexpr int kStartTimeId = 1766;
    static constexpr int kEndTimeId = 1767;

    CFilterRangeSel(QWidget* parent, const GuiServices& gui, int mode);
    ~CFilterRangeSel() override;

    // Presets the pickers from a valid range start and end.
    void SetRange(const platform::DateTime& start, const platform::DateTime& end);
    // Where the pop-up's top-right corner goes (global pixels).
    void SetTopRight(const QPoint& corner) { m_topRight = corner; }

    int Mode() const { return m_mode; }
    // The pickers' range after "Custom Range", days ordered.
    const PickedRange& Picked() const { return m_picked; }

    CVexButton& ModeButton(int mode);
    CVexButton& CustomRangeButton() { return m_custom; }
    QDateEdit& StartDay() { return m_startDay; }
    QDateEdit& EndDay() { return m_endDay; }
    QTimeEdit& StartTime() { return m_startTime; }
    QTimeEdit& EndTime() { return m_endTime; }

protected:
    bool OnInitDialog() override;
    void OnCommand(std::uint32_t id, std::intptr_t param) override;

private:
    GuiServices m_gui;
    std::array<CVexButton, 6> m_modeButtons;
    CVexButton m_custom;
    QDateEdit m_startDay;
    QDateEdit m_endDay;
    QTimeEdit m_startTime;
    QTimeEdit m_endTime;
    int m_mode;
    PickedRange m_picked;
    QPoint m_topRight;
};
