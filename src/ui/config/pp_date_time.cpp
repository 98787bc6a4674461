/*
 * Shows the PC's and the unit's clock and sets the unit's clock on request. While the page is
 * active a timer runs OnTimer, which has the unit read its time and then calls Refresh to write
 * both clock fields. Both buttons end in SendToUnit, which converts the time with ToUnitDateTime.
 * The unit is fetched from the sheet at each use and may be absent: its field is then blank and
 * sending does nothing.
 */
#include "ui/config/pp_date_time.h"

#include "ui/config/ps_configuration.h"
#include "unit/kpl_base.h"
#include "unit/unit_command_telegrams.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <ctime>

CppDateTime::CppDateTime() : CConfigPropertyPage("Date and Time")
{
    resize(kConfigPageWidth, kConfigPageHeight);
    auto* page = new QVBoxLayout(this);

    auto* clocks = new QGroupBox(QStringLiteral("Current Time"), this);
    auto* clocksForm = new QFormLayout(clocks);
    m_unitTime = WithControlId(new QLineEdit(clocks), kUnitTimeId);
    m_pcTime = WithControlId(new QLineEdit(clocks), kPcTimeId);
    m_unitTime->setReadOnly(true);
    m_pcTime->setReadOnly(true);
    clocksForm->addRow(QStringLiteral("System Time :"), m_unitTime);
    clocksForm->addRow(QStringLiteral("PC Time :"), m_pcTime);
    m_transmitPc = WithControlId(new QPushButton(QStringLiteral("Transmit PC Time"), clocks), kTransmitPcTimeId);
    clocksForm->addRow(m_transmitPc);
    page->addWidget(clocks);

    auto* chosen = new QGroupBox(QStringLiteral("User Defined Time"), this);
    auto* chosenRow = new QHBoxLayout(chosen);
    m_date = WithControlId(new QDateEdit(chosen), kDateId);
    m_date->setCalendarPopup(true);
    m_time = WithControlId(new QTimeEdit(chosen), kTimeId);
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_transmitUser =
        WithControlId(new QPushButton(QStringLiteral("Transmit User Defined Time"), chosen), kTransmitUserTimeId);
    chosenRow->addWidget(m_date);
    chosenRow->addWidget(m_time);
    chosenRow->addWidget(m_transmitUser);
    page->addWidget(chosen);
    page->addStretch(1);

    // The timer is only prepared here; OnSetActive starts it and OnKillActive stops it.
    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMilliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // The clock is read inside the lambda, at the click, not when the page is built.
    connect(m_transmitPc, &QPushButton::clicked, this, [this] { SendToUnit(QDateTime::currentDateTime()); });
    connect(m_transmitUser, &QPushButton::clicked, this,
            [this] { SendToUnit(QDateTime(m_date->date(), m_time->time())); });
}

void CppDateTime::SetUpControls()
{
    // One reading serves both pickers, so date and time cannot fall on different sides of
    // midnight. The pickers are filled here and not in Refresh, which would overwrite the user's
    // choice at each tick.
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setDate(now.date());
    m_time->setTime(now.time());
    Refresh();
}

bool CppDateTime::OnSetActive()
{
    const bool shown = CConfigPropertyPage::OnSetActive();
    // Fills the fields at once with the last known unit time; the first tick comes a second later.
    Refresh();
    m_timer->start();
    return shown;
}

bool CppDateTime::OnKillActive()
{
    m_timer->stop();
    return CConfigPropertyPage::OnKillActive();
}

bool CppDateTime::IsRefreshing() const
{
    return m_timer->isActive();
}

void CppDateTime::OnTimer()
{
    CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    if (unit != nullptr) {
        // The unit may be gone by the time the read returns. The weak token shows this without
        // keeping the unit alive, and the early return then leaves both the unit and the page
        // alone.
        const std::weak_ptr<const bool> alive = unit->GetLifeToken();
        unit->ReadUnitDateTime(kUnitAnswerMilliseconds);
        if (alive.expired())
            return;
    }
    Refresh();
}

void CppDateTime::Refresh()
{
    // The PC's time takes the same route through UnitDateTime and FormatClock as the unit's, so
    // both fields have the same format.
    m_pcTime->setText(QString::fromStdString(FormatClock(ToUnitDateTime(QDateTime::currentDateTime()))));
    const CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    m_unitTime->setText(unit != nullptr ? QString::fromStdString(FormatClock(unit->GetLastUnitDateTime())) : QString());
}

void CppDateTime::SendToUnit(const QDateTime& when)
{
    CKplBase* unit = GetSheet() != nullptr ? GetSheet()->GetUnit() : nullptr;
    if (unit != nullptr)
        unit->SetUnitDateTime(ToUnitDateTime(when));
}

UnitDateTime CppDateTime::ToUnitDateTime(const QDateTime& when)
{
    UnitDateTime out;
    out.year = when.date().year();
    out.month = when.date().month();
    out.day = when.date().day();
    out.hour = when.time().hour();
    out.minute = when.time().minute();
    out.second = when.time().second();
    // Qt counts weekdays from Monday 1 to Sunday 7; FormatClock relies on this numbering.
    out.weekday = when.date().dayOfWeek();
    return out;
}

std::string CppDateTime::FormatClock(const UnitDateTime& when)
{
    if (!when.IsValid())
        return {};
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes year 124 and month
    // 2.
    fields.tm_year = when.year - 1900;
    fields.tm_mon = when.month - 1;
    fields.tm_mday = when.day;
    fields.tm_hour = when.hour;
    fields.tm_min = when.minute;
    fields.tm_sec = when.second;
    fields.tm_wday = when.weekday % 7; // Sunday 7 -> 0
    std::array<char, 128> text{};
    // strftime returns 0 when the text does not fit, which gives an empty string; otherwise the
    // length leaves out the closing null.
    const std::size_t length = std::strftime(text.data(), text.size(), "%c", &fields);
    return std::string(text.data(), length);
}
