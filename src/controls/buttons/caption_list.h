#pragma once
// A list of caption records, one per state image, as a button takes it for its
// list mode: record lines one after another, each ended by character 11.
#include "controls/buttons/caption_describer.h"

#include <string_view>
#include <vector>

// Reads the list into records. Trailing blanks and line ends are dropped and a
// final character 11 is supplied, so the number of records is the number of
// characters 11 then. A list of the same length is reused (a colour of
// "ffffffff" keeps that record's colour), otherwise a new one is made. When any
// record does not read, or the text is empty, no records remain. Returns whether
// records exist.
bool ParseCaptionList(std::string_view text, std::vector<CCaptionDescriber>& records);
