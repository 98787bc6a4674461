// The button faces of the operator windows from the current resource library.
#include "ui/operator/button_image_set.h"

#include "app/ui/current_resources.h"
#include "ui/operator/operator_look.h"

namespace {

constexpr int kButtonBitmapId = 10214;
constexpr int kButtonMaskId = 10213;
constexpr int kLockBitmapId = 10217;

} // namespace

std::unique_ptr<controls::ImageList> MakeButtonImageSet(int width, int height)
{
    const platform::gui::ResourceLibrary resources = CurrentResourceLibrary();
    auto list = std::make_unique<controls::ImageList>(QSize(width, height));
    list->Add(StretchedPanelStrip(resources.Bitmap(kButtonBitmapId), width, height, false),
              StretchedPanelStrip(resources.Bitmap(kButtonMaskId), width, height, true));
    list->AddMasked(StretchedPanelStrip(resources.Bitmap(kLockBitmapId), width, height, false), 0xFFFFFF);
    return list;
}
