#pragma once
// The two font questions the caption record asks: is a face an installed symbol
// font, and is a face installed at all. The application's cached font look-ups
// live above the controls, so the program installs them here at start-up; until
// then (and in tests that install nothing) the font list of the running
// QGuiApplication is asked directly, and without one no face counts as installed.
#include <functional>
#include <string_view>

struct CaptionFontLookup {
    std::function<bool(std::string_view face)> isSymbolFontInstalled;
    std::function<bool(std::string_view face)> isFontInstalled;
};

// Replaces the look-ups; empty members fall back to the direct question.
void SetCaptionFontLookup(CaptionFontLookup lookup);

bool CaptionFaceIsSymbolFont(std::string_view face);
bool CaptionFaceIsInstalled(std::string_view face);
