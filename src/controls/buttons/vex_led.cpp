/*
 * Indicators whose image follows a state set by the program, not the button's presses. Both
 * classes override GetDrawState and ignore the state bits, while CVexButton does the painting.
 * CVexLed translates its state into a draw state; CVexMultiLed stays in the normal draw state and
 * changes the image indices instead.
 */
#include "controls/buttons/vex_led.h"

#include <algorithm>

CVexLed::CVexLed(QWidget* parent) : CVexButton(parent) {}

// With remembering on and a third-state image set, the states 0, 1, 0 show as 0, 1, 2 until
// ResetMemory.
int CVexLed::ShownState() const
{
    if (m_state == 0 && m_remember && m_wasOn && ThirdStateImageIndex() >= 0)
        return 2;
    return m_state;
}

void CVexLed::SetState(int state)
{
    // Taken before m_wasOn and m_state change, so only a visible difference repaints.
    const int shownBefore = ShownState();
    if (state == 1)
        m_wasOn = true;
    m_state = state;
    if (ShownState() != shownBefore)
        update();
}

void CVexLed::ResetMemory()
{
    m_wasOn = false;
    update();
}

void CVexLed::SetRemember(bool remember)
{
    if (remember == m_remember)
        return;
    m_remember = remember;
    update();
}

bool CVexLed::CopyAppearance(const CVexLed* other)
{
    if (other)
        m_remember = other->m_remember;
    return CVexButton::CopyAppearance(other);
}

int CVexLed::GetDrawState(unsigned) const
{
    switch (ShownState()) {
    case 1:
        return kDrawChecked;
    case 2:
        return kDrawThirdState;
    case 3:
        return kDrawDisabled;
    default:
        return kDrawNormal;
    }
}

CVexMultiLed::CVexMultiLed(QWidget* parent) : CVexButton(parent) {}

void CVexMultiLed::SetImageIndex(int index, int blinkIndex)
{
    // Without a blink index the blink slot gets the same image, so the blink phase changes nothing
    // visible.
    SetImageIndices(index, index, index, blinkIndex >= 0 ? blinkIndex : index, index, index);
    m_currentIndex = static_cast<std::int16_t>(std::clamp(index, -32768, 32767));
}

int CVexMultiLed::GetDrawState(unsigned) const
{
    return kDrawNormal;
}
