#pragma once
// The button controls by their class names, so dialog templates can make them:
// "CVexButton", "CVexLed", "CVexMultiLed" (text = the caption) and "CGroupCheck"
// (a three-state check box with BS_3STATE or BS_AUTO3STATE). The program calls
// this once at start-up, before it builds dialogs.
void RegisterButtonControlClasses();
