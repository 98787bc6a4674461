#pragma once
// Captions of the audio-source buttons (HOLD, ON AIR, PRE TALK) in the caption
// pair text form of the owner-drawn buttons: record 0 for the normal face, record 1
// for the pushed face.
#include "unit/unit_definitions.h"
#include "util/multi_string.h"

#include <string>

// The built-in caption of a source in an operation mode. The source that equals
// ownDynamicSource (this PC's dynamic PRE TALK) reads "PRE\nTALK".
std::string FormatSourceButtonCaption(AudioSource source, OperationMode mode, AudioSource ownDynamicSource);

// An empty caption for a PRE TALK source while suppressPreTalk is set; otherwise
// the configured label of the source (part "source" of the labels, when there are
// labels and that part is not empty), else the built-in caption.
std::string GetSourceButtonLabel(AudioSource source, OperationMode mode, bool suppressPreTalk,
                                 const std::string& configuredLabel, AudioSource ownDynamicSource);

template <typename T>
std::string GetSourceButtonLabel(AudioSource source, OperationMode mode, bool suppressPreTalk,
                                 const TBasicMultiString<T>* labels, AudioSource ownDynamicSource)
{
    const std::string label = labels != nullptr ? labels->GetPart(source) : std::string();
    return GetSourceButtonLabel(source, mode, suppressPreTalk, label, ownDynamicSource);
}
