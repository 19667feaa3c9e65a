#pragma once
// UIconBitmap: a bitmap holding a platform icon, such as the system's question, warning and information icons of
// alerts. It renders the icon into its own pixels (green where the icon is transparent) for copying, and draws the
// icon itself, with its mask, when drawn on a device. It answers to the class of UBitmap.

#include "frame/gui/draw/bitmap.h"

class UIconBitmap : public UBitmap
{
public:
    // 0 question, 1 warning, 2 information at the system's icon size; other indexes give no icon (size 0 x 0).
    explicit UIconBitmap(int32_t index);
    // A copy of the icon: the caller keeps its own.
    explicit UIconBitmap(HICON icon);
    UIconBitmap(const UIconBitmap&) = delete;
    ~UIconBitmap() override;

    HICON getIcon() const { return icon_; }
    // Modes 5 and 8, and a bitmap without icon, draw as UBitmap; else the icon within the destination and the clip.
    bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;

private:
    void render();

    HICON icon_ = nullptr;
};
