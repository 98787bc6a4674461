#pragma once
// The button controls by their class names, so dialog templates can make them:
// "CVexButton", "CVexLed", "CVexMultiLed" (text = the caption), "CGroupCheck"
// (a three-state check box with BS_3STATE or BS_AUTO3STATE), the sliders with
// value buddies ("CEasySliderCtrl" ..., TBS_VERT and TBS_NOTICKS as a track
// bar's) and the text buttons of the custom-drawn family
// ("CCustomBmpButtonWithText", "CCustomMultiBitmapButtonWithText", the
// template's style gives the kind of button and WS_GROUP). The program calls
// this once at start-up, before it builds dialogs.
void RegisterButtonControlClasses();
