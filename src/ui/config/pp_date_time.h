#pragma once
// The sheet's date-and-time page ("Date and Time"): the PC's and the unit's clock,
// refreshed once a second while the page is shown (the unit is asked each time),
// and two buttons that set the unit's clock at once, to the PC's time or to the
// date and time picked. It edits no register.
#include "ui/config/config_property_page.h"

#include <QDateTime>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;
class QTimer;
struct UnitDateTime;

class CppDateTime : public CConfigPropertyPage {
public:
    static constexpr int kUnitTimeId = 782;
    static constexpr int kPcTimeId = 779;
    static constexpr int kDateId = 784;
    static constexpr int kTimeId = 783;
    static constexpr int kTransmitPcTimeId = 707;
    static constexpr int kTransmitUserTimeId = 709;
    static constexpr int kRefreshMilliseconds = 1000;
    static constexpr int kUnitAnswerMilliseconds = 200;

    CppDateTime();

    bool OnSetActive() override;
    bool OnKillActive() override;

    QLineEdit* UnitTime() const { return m_unitTime; }
    QLineEdit* PcTime() const { return m_pcTime; }
    QDateEdit* DatePicker() const { return m_date; }
    QTimeEdit* TimePicker() const { return m_time; }
    QPushButton* TransmitPcTime() const { return m_transmitPc; }
    QPushButton* TransmitUserTime() const { return m_transmitUser; }
    bool IsRefreshing() const;

    // "%c" of the locale; an empty text for a date that is no real one.
    static std::string FormatClock(const UnitDateTime& when);
    static UnitDateTime ToUnitDateTime(const QDateTime& when);

protected:
    void SetUpControls() override;
    void LoadFromCopy() override {}
    void StoreToCopy() override {}

private:
    void Refresh();
    void OnTimer();
    void SendToUnit(const QDateTime& when);

    QLineEdit* m_unitTime = nullptr;
    QLineEdit* m_pcTime = nullptr;
    QDateEdit* m_date = nullptr;
    QTimeEdit* m_time = nullptr;
    QPushButton* m_transmitPc = nullptr;
    QPushButton* m_transmitUser = nullptr;
    QTimer* m_timer = nullptr;
};
