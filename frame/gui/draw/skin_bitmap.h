#pragma once
// USkinBitmap stands for the bitmap that the current skin gives a name: it forwards every bitmap operation to it
// and looks the name up again at each skin change. UBitmapCollection is an ordered list of bitmaps with a current
// one (the frames or states of a control); USkinBitmapCollection stands for the skin's collection of a name.

#include "frame/gui/draw/bitmap.h"
#include "frame/gui/skin/ui_wizard.h"

#include <vector>

class UResLoader;

class USkinBitmap : public UBitmap
{
    FCLASS_DECLARE(USkinBitmap)
public:
    USkinBitmap() : USkinBitmap(nullptr) {}
    // The name is kept, not copied (a literal in practice). Looks it up in the current skin at once.
    explicit USkinBitmap(const char* name);
    // The same name and skin bitmap, with a reference of its own; listens like a new one.
    USkinBitmap(const USkinBitmap& other);
    ~USkinBitmap() override;

    // Takes the current skin's bitmap of the name again.
    void reload();
    const char* getName() const { return name_; }
    UBitmap* getSkinBitmap() const { return skinBitmap_; }

    // Whether a skin bitmap is held; the rest go to it, or answer null, 0, false or empty without one.
    bool isValid() const override { return skinBitmap_ != nullptr; }
    HBITMAP getHandle() override;
    URect& getBounds(URect& out) override;
    int32_t getWidth() override;
    int32_t getHeight() override;
    int32_t getBitDepth() override;
    void setTransparentColor(const UColor& color) override;
    void clearTransparentColor() override;
    bool hasTransparentColor() override;
    UColor* getTransparentColor() override;
    bool createHandle() override;
    bool copyFromDevice(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;
    bool copyFrom(UBitmap* source, const URect& sourceRect, const URect& destination, int16_t mode) override;
    UBitmap* extract(const URect& r) override;
    bool draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode) override;
    bool resize(UPoint size) override;

private:
    class Listener : public UISkinListener
    {
    public:
        explicit Listener(USkinBitmap& owner) : owner_(owner) {}
        void skinChanged() override { owner_.reload(); }

    private:
        USkinBitmap& owner_;
    };

    Listener listener_{*this};
    UBitmap* skinBitmap_ = nullptr;
    const char* name_;
};

class UBitmapCollection : public FShared
{
    FCLASS_DECLARE(UBitmapCollection)
public:
    UBitmapCollection() = default;
    // Holds the bitmap (taking over the caller's reference) as the current one.
    explicit UBitmapCollection(UBitmap* bitmap);
    // The same bitmaps, each with a reference of its own, and the same current one.
    UBitmapCollection(const UBitmapCollection& other);
    UBitmapCollection& operator=(const UBitmapCollection&) = delete;
    // Releases every bitmap once.
    ~UBitmapCollection() override;

    bool isValid() const override { return true; }
    // Appends a resource bitmap of the number from the loader (null: the program's).
    virtual bool addResource(int32_t number, UResLoader* loader);
    // Appends the bitmap, taking over the caller's reference.
    virtual bool add(UBitmap* bitmap);
    // The bitmap at the index becomes current (none past either end).
    virtual bool select(int32_t index);
    virtual int32_t count();
    // No reference is added; null outside the list.
    virtual UBitmap* at(int32_t index);
    virtual UBitmap* getCurrent();

private:
    std::vector<UBitmap*> bitmaps_;
    UBitmap* current_ = nullptr;
};

class USkinBitmapCollection : public UBitmapCollection
{
    FCLASS_DECLARE(USkinBitmapCollection)
public:
    USkinBitmapCollection() : USkinBitmapCollection(nullptr) {}
    // Looks nothing up: the collection fills at the first skin change after it, so that it may be a static object
    // made before any skin is loaded. The name is kept, not copied.
    explicit USkinBitmapCollection(const char* name);
    USkinBitmapCollection(const USkinBitmapCollection& other);
    ~USkinBitmapCollection() override;

    void reload();
    const char* getName() const { return name_; }

    bool isValid() const override { return skinCollection_ != nullptr; }
    bool addResource(int32_t number, UResLoader* loader) override;
    bool add(UBitmap* bitmap) override;
    bool select(int32_t index) override;
    int32_t count() override;
    UBitmap* at(int32_t index) override;
    UBitmap* getCurrent() override;

private:
    class Listener : public UISkinListener
    {
    public:
        explicit Listener(USkinBitmapCollection& owner) : owner_(owner) {}
        void skinChanged() override { owner_.reload(); }

    private:
        USkinBitmapCollection& owner_;
    };

    Listener listener_{*this};
    UBitmapCollection* skinCollection_ = nullptr;
    const char* name_;
};
