/*
 * Puts the target, passed through QuotableText, on the message's own second line.
 */
#include "util/nothing_opens_text.h"

#include "platform/format.h"
#include "util/field_excerpt.h"

std::string NothingOpensText(std::string_view target)
{
    return platform::Format("Nothing was opened: no program on this computer opens\n%s", QuotableText(target));
}
