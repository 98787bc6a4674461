#pragma once
// Track bars whose position stands for a value in the caller's units and that
// write the value as text into a buddy window (a label or an edit).
//
// CEasySliderCtrl: value = position x step - offset, negated when inverted; the
// buddy shows the value through a printf format ("%d" unless given).
// CEasyMinIsMinSliderCtrl: the lowest position reads as value 0 and shows a
// text of its own ("Min").
// CEasyCustomFormatSliderCtrl: the value divided by a divisor, its fraction
// shown in sixtieths (seconds with divisor 60: 90 shows as 1.3).
//
// A step or divisor of 0 counts as 1: there is no position for a value then.
// While the left mouse button holds the slider, the program's SetValue calls do
// not move it, so an operator's drag is not undone by a refresh.
#include <QPointer>
#include <QSlider>

#include <string>
#include <string_view>

class CEasySliderCtrl : public QSlider {
public:
    explicit CEasySliderCtrl(QWidget* parent = nullptr);
    explicit CEasySliderCtrl(Qt::Orientation orientation, QWidget* parent = nullptr);

    virtual int GetValue() const;
    // Ignored while the mouse holds the slider; else the position of the value,
    // then the buddy text.
    virtual void SetValue(int value);
    // The buddy's text from the value; nothing without a buddy.
    virtual void UpdateBuddy();

    // The buddy is not owned; it may go before the slider.
    void SetBuddyWindow(QWidget* buddy);
    void SetBuddy(QWidget* buddy, std::string_view format);
    QWidget* GetBuddy() const { return m_buddy.data(); }
    const std::string& GetFormat() const { return m_format; }

    // Positions min / step .. max / step (step 1 for SetRange).
    void SetRange(int minimum, int maximum) { SetRangeAndStep(minimum, maximum, 1); }
    void SetRangeAndStep(int minimum, int maximum, int step);
    // The step, and the present position range divided by it.
    void SetStep(int step);
    int GetStep() const { return m_step; }
    void SetOffset(int offset) { m_offset = offset; }
    int GetOffset() const { return m_offset; }
    void SetInverted(bool inverted) { m_inverted = inverted; }
    bool IsInverted() const { return m_inverted; }
    bool IsMouseHeld() const { return m_mouseHeld; }

    // Showing or hiding the slider shows or hides its buddy with it.
    void setVisible(bool visible) override;

protected:
    // Drawn as a console fader: a dark channel lit up to the cap, tick marks,
    // a metal cap (the style's places for them, so the mouse finds the cap there).
    void paintEvent(QPaintEvent* event) override;
    // The buddy follows every move the user makes (mouse, keys, wheel).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    // The step a position counts for: never 0.
    int EffectiveStep() const { return m_step == 0 ? 1 : m_step; }
    // The value a position stands for.
    int ValueOfPosition(int position) const;
    // Positions the slider without the mouse-held check.
    void SetPositionFor(int value);
    void SetBuddyText(QWidget* buddy, std::string_view text) const;
    // The format applied to a number; empty when the format does not fit it.
    std::string FormatValue(int value) const;
    std::string FormatValue(double value) const;

    bool m_mouseHeld = false;

private:
    QPointer<QWidget> m_buddy;
    std::string m_format = "%d";
    int m_step = 1;
    bool m_inverted = false;
    int m_offset = 0;
};

// The lowest position reads as value 0 and shows the lowest-position text.
class CEasyMinIsMinSliderCtrl : public CEasySliderCtrl {
public:
    using CEasySliderCtrl::CEasySliderCtrl;

    int GetValue() const override;
    // Value 0 goes to the lowest position.
    void SetValue(int value) override;
    void UpdateBuddy() override;

    void SetBuddyAndTexts(QWidget* buddy, std::string_view format, std::string_view lowestText);
    const std::string& GetLowestText() const { return m_lowestText; }

private:
    std::string m_lowestText = "Min";
};

// Shows value / divisor with its fraction in sixtieths, as a floating-point
// number through the format (give one such as "%.2f").
class CEasyCustomFormatSliderCtrl : public CEasySliderCtrl {
public:
    using CEasySliderCtrl::CEasySliderCtrl;

    void UpdateBuddy() override;
    void SetDivisor(int divisor) { m_divisor = divisor; }
    int GetDivisor() const { return m_divisor; }
    // The number shown for a value: integer part of value / divisor plus its
    // fractional part x 0.6.
    double ShownValue(int value) const;

private:
    int m_divisor = 1;
};
