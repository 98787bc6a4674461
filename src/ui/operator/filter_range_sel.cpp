// The date-range pop-up of the last-calls panel.
#include "ui/operator/filter_range_sel.h"

#include "callerdb/call_history_text.h"
#include "ui/operator/caller_window_look.h"

#include <QLabel>

namespace {

// Lets the operator pick one of six fixed filters or a custom span of days and times. The
// constructor binds the controls and presets today from 00:00:00 to 23:59:59, which SetRange can
// replace. A button arrives in OnCommand, which stores the outcome before done() ends the dialog.
// m_mode tells which filter was taken, and m_picked is filled only for the custom range.
constexpr platform::gui::COLORREF kPanelColour = 0x3A3A3A;
// The last second of a day: 23 * 3600 + 59 * 60 + 59 = 86399.
constexpr int kFullDay = 86399;

QDate DayOf(const platform::DateTime& when)
{
    const auto parts = SplitDateTime(when);
    return parts ? QDate(parts->year, parts->month, parts->day) : QDate();
}

QTime TimeOf(const platform::DateTime& when)
{
    const auto parts = SplitDateTime(when);
    return parts ? QTime(parts->hour, parts->minute, parts->second) : QTime();
}

platform::DateTime FromDay(const QDate& day)
{
    // The time of day is not carried here; PickedRange holds it apart, as seconds. A null day
    // becomes an invalid date.
    return day.isValid() ? platform::DateTime::FromParts(day.year(), day.month(), day.day())
                         : platform::DateTime::Invalid();
}

} // namespace

CFilterRangeSel::CFilterRangeSel(QWidget* parent, const GuiServices& gui, int mode)
    : CBDialog(kTemplateId, parent), m_gui(gui), m_mode(mode)
{
    // The index ties button, id and mode together, so the order of kModeButtonIds matters: 1772
    // stands before 1771, which makes them modes 3 and 4.
    for (std::size_t i = 0; i < m_modeButtons.size(); ++i)
        BindControl(kModeButtonIds[i], &m_modeButtons[i]);
    BindControl(kCustomRangeId, &m_custom);
    BindControl(kStartDayId, &m_startDay);
    BindControl(kEndDayId, &m_endDay);
    BindControl(kStartTimeId, &m_startTime);
    BindControl(kEndTimeId, &m_endTime);
    const QDate today = QDate::currentDate();
    m_startDay.setDate(today);
    m_endDay.setDate(today);
    m_startTime.setTime(QTime(0, 0, 0));
    m_endTime.setTime(QTime(23, 59, 59));
    for (QDateTimeEdit* picker : std::initializer_list<QDateTimeEdit*>{&m_startDay, &m_endDay})
        picker->setCalendarPopup(true);
    m_startTime.setDisplayFormat("HH:mm:ss");
    m_endTime.setDisplayFormat("HH:mm:ss");
}

CFilterRangeSel::~CFilterRangeSel() = default;

CVexButton& CFilterRangeSel::ModeButton(int mode)
{
    // at() throws for a mode outside 0 to 5; a negative one turns into a huge index and throws
    // too.
    return m_modeButtons.at(static_cast<std::size_t>(mode));
}

void CFilterRangeSel::SetRange(const platform::DateTime& start, const platform::DateTime& end)
{
    // The two ends are checked separately, so an invalid one leaves its pickers as they were.
    if (start.IsValid()) {
        m_startDay.setDate(DayOf(start));
        m_startTime.setTime(TimeOf(start));
    }
    if (end.IsValid()) {
        m_endDay.setDate(DayOf(end));
        m_endTime.setTime(TimeOf(end));
    }
}

bool CFilterRangeSel::OnInitDialog()
{
    CBDialog::OnInitDialog();
    SetBackgroundColor(kPanelColour);
    CDpiScaler dpi = ScreenDpi();
    for (CVexButton& button : m_modeButtons)
        callerlook::StyleTextButton(button, m_gui, dpi);
    callerlook::StyleTextButton(m_custom, m_gui, dpi);
    // The static texts in near-white on the panel colour.
    for (QLabel* label : findChildren<QLabel*>())
        label->setStyleSheet("color: rgb(254, 254, 254);");
    // A corner at x = 1000 and a width of 300 put the left edge at 700.
    if (!m_topRight.isNull())
        move(m_topRight.x() - width(), m_topRight.y());
    return true;
}

void CFilterRangeSel::OnCommand(std::uint32_t id, std::intptr_t param)
{
    for (std::size_t i = 0; i < kModeButtonIds.size(); ++i) {
        if (static_cast<int>(id) == kModeButtonIds[i]) {
            m_mode = static_cast<int>(i);
            done(IDOK);
            return;
        }
    }
    if (static_cast<int>(id) == kCustomRangeId) {
        PickedRange range;
        range.startDay = FromDay(m_startDay.date());
        range.endDay = FromDay(m_endDay.date());
        range.startSeconds = m_startTime.time().msecsSinceStartOfDay() / 1000;
        // An invalid QTime would count as 0 ms and end the range at midnight, so the day's last
        // second is used instead.
        range.endSeconds = m_endTime.time().isValid() ? m_endTime.time().msecsSinceStartOfDay() / 1000 : kFullDay;
        m_picked = OrderPickedRange(range);
        m_mode = last_calls_filter::kCustomRange;
        done(IDOK);
        return;
    }
    CBDialog::OnCommand(id, param);
}
