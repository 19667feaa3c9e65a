#include "frame/graphed/app/help_button.h"

#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/offscreen.h"

FCLASS_DEFINE(UHelpButton, UTextButton, 0)

void measureTextExtent(const UFont& font, const char* text, URect& out)
{
    // A device on a one-pixel picture measures as the screen does: both lay text out with the same fonts. It is
    // made per call so that it never outlives the window system's contexts.
    UBitmap picture(UPoint(1, 1));
    auto* device = new UOffscreen(&picture);
    device->setFont(font);
    device->getStringExtent(text, out);
    device->release();
}
