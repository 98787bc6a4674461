#pragma once
// Status lamps built on the owner-drawn button.
//
// CVexLed shows one of four LED states through the button's image slots:
// state 1 the checked image, 2 the third-state image, 3 the disabled image,
// anything else the normal image. With "remember" on (the default) and a
// third-state image, an LED that was on shows the third-state image instead of
// off, until ResetMemory.
//
// CVexMultiLed shows one image chosen by index in every state.
#include "controls/buttons/vex_button.h"

class CVexLed : public CVexButton {
public:
    explicit CVexLed(QWidget* parent = nullptr);

    // States 0..3. State 1 marks the LED as having been on. Repaints when what it
    // shows changed.
    void SetState(int state);
    void SetOn(bool on) { SetState(on ? 1 : 0); }
    // Forgets that the LED was on; a remembered "was on" shown for state 0 goes.
    void ResetMemory();
    void SetRemember(bool remember);
    bool Remember() const { return m_remember; }
    bool CopyAppearance(const CVexLed* other);

    int State() const { return m_state; }
    bool WasOn() const { return m_wasOn; }
    // The state the LED shows: state 0 shows as 2 while a remembered "was on" applies.
    int ShownState() const;

    int GetDrawState(unsigned stateBits) const override;

private:
    int m_state = 0;
    bool m_wasOn = false;
    bool m_remember = true;
};

class CVexMultiLed : public CVexButton {
public:
    explicit CVexMultiLed(QWidget* parent = nullptr);

    // Every state shows index; while blinking, blinkIndex (index when negative).
    void SetImageIndex(int index, int blinkIndex = -1);
    int ImageIndex() const { return m_currentIndex; }

    int GetDrawState(unsigned stateBits) const override;

private:
    std::int16_t m_currentIndex = -1;
};
