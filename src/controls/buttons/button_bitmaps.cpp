/*
 * Keeps one process-wide bitmap source and calls it afresh for each load, so replacing it affects
 * later loads only.
 */
#include "controls/buttons/button_bitmaps.h"

#include <utility>

namespace {

ButtonBitmapSource& Source()
{
    static ButtonBitmapSource source;
    return source;
}

} // namespace

void SetButtonBitmapSource(ButtonBitmapSource source)
{
    Source() = std::move(source);
}

QImage LoadButtonBitmap(int id)
{
    if (!Source())
        return QImage();
    return Source()().Bitmap(id);
}
