#pragma once
// An audio-line label as its editor changes it, without the editor: a button
// caption (text, face, height, weight) kept as the pair of caption records
// (normal and pushed face) of the unit configuration's label text. While
// edited, the text holds "\r\n" line breaks, as a multi-line edit shows them.
#include "controls/buttons/caption_describer.h"

#include <string>
#include <string_view>

class AudioLineLabel {
public:
    static constexpr int kDefaultHeight = -13;
    static constexpr int kDefaultWeight = 900;
    // The pushed face: 2 pixels smaller, 200 lighter.
    static constexpr int kPushedHeightStep = 2;
    static constexpr int kPushedWeightStep = 200;

    AudioLineLabel();

    // Takes a label text: the first caption record (a plain text without record
    // fields becomes the label's text in the default font).
    void SetLabelText(std::string_view text);
    // The pair of records; "" for an empty text.
    std::string GetLabelText() const;

    // The edit's text ("\r\n" or "\n" line breaks).
    void SetText(std::string_view text);
    const std::string& Text() const { return m_label.mainText; }
    // The size as typed: n of 1 or more is height -n, 0 (or no number) -13, a
    // negative n stays as it is.
    void SetSizeText(std::string_view text);
    std::string SizeText() const;
    void SetFace(std::string_view face) { m_label.mainFace = std::string(face); }

    const CCaptionDescriber& Record() const { return m_label; }

private:
    CCaptionDescriber m_label;
};
