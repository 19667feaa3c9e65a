#pragma once
// USprite: a small picture that follows the pointer over a view during a drag (a separator bar, a column border, an
// insertion line). It saves the pixels under it before drawing and puts them back when it moves or hides, so the
// views below need not redraw; in smooth mode overlapping moves only touch the strips that change.

#include "frame/base/shared.h"
#include "frame/gui/draw/geometry.h"

class UBitmap;
class UDrawPort;

class USprite : public FShared
{
    FCLASS_DECLARE(USprite)
public:
    using DrawCallback = void (*)(UDrawPort* port, USprite* sprite);
    static constexpr int32_t kSmooth = 0x1;

    // An empty frame, no buffers, no callback.
    USprite() = default;
    // grabPoint is where the pointer holds the frame; the background buffer is made at once.
    USprite(const URect& frame, int32_t flags, DrawCallback callback, const UPoint& grabPoint, void* data);
    USprite(const USprite&) = delete;
    USprite& operator=(const USprite&) = delete;
    ~USprite() override;

    // Moves so that the grab point follows point.
    virtual void moveTo(UDrawPort* port, const UPoint& point);
    // Saves the background within area and draws the sprite there.
    virtual void show(UDrawPort* port, const URect& area);
    // Puts the saved background back.
    virtual void hide(UDrawPort* port);

    URect& getFrame() { return frame_; }
    void* getData() const { return data_; }
    bool isShown() const { return shown_; }

    // The parts of a not covered by b (a full-width band and a band over the shared rows) and their overlap.
    static void splitFrames(const URect& a, const URect& b, URect out[3]);

private:
    bool smoothMove(UDrawPort* port, const UPoint& point);
    void drawContent(UDrawPort* port, const URect& clip);

    DrawCallback callback_ = nullptr;
    URect frame_;
    UPoint hotSpot_;
    UPoint position_;
    bool shown_ = false;
    UBitmap* background_ = nullptr;
    UBitmap* spare_ = nullptr;
    void* data_ = nullptr;
    int32_t flags_ = 0;
};
