// The button faces of the operator windows from the current resource library.
#include "ui/operator/button_image_set.h"

#include "app/ui/current_resources.h"
#include "controls/drawing/bitmap_stretch.h"

namespace {

constexpr int kButtonBitmapId = 10214;
constexpr int kButtonMaskId = 10213;
constexpr int kLockBitmapId = 10217;
constexpr int kSourceFrame = 108;

// One frame strip brought to w x h frames, corners kept.
QImage Stretched(QImage strip, int w, int h, bool mask)
{
    QSize out;
    StretchBitmapKeepCorners(out, strip, kSourceFrame, 4, w, h, mask);
    return strip;
}

} // namespace

std::unique_ptr<controls::ImageList> MakeButtonImageSet(int width, int height)
{
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    auto list = std::make_unique<controls::ImageList>(QSize(width, height));
    list->Add(Stretched(resources.Bitmap(kButtonBitmapId), width, height, false),
              Stretched(resources.Bitmap(kButtonMaskId), width, height, true));
    list->AddMasked(Stretched(resources.Bitmap(kLockBitmapId), width, height, false), 0xFFFFFF);
    return list;
}
