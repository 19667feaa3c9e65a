#include "frame/gui/draw/skin_bitmap.h"

#include "frame/gui/draw/dib.h"
#include "frame/gui/skin/ui_description.h"

#include <new>

FCLASS_DEFINE(USkinBitmap, UBitmap, 0)
FCLASS_DEFINE(UBitmapCollection, FShared, 0)
FCLASS_DEFINE(USkinBitmapCollection, UBitmapCollection, 0)

namespace
{

// The description of the current wizard; null without one.
UIDescription* currentDescription()
{
    return UIWizard::current ? UIWizard::current->getDescription() : nullptr;
}

} // namespace

// ---- USkinBitmap ----------------------------------------------------------------------------------------------

USkinBitmap::USkinBitmap(const char* name) : name_(name)
{
    UIWizard::instance().addSkinListener(&listener_);
    reload();
}

USkinBitmap::USkinBitmap(const USkinBitmap& other) : UBitmap(), skinBitmap_(other.skinBitmap_), name_(other.name_)
{
    if (skinBitmap_)
        skinBitmap_->retain();
    UIWizard::instance().addSkinListener(&listener_);
}

USkinBitmap::~USkinBitmap()
{
    if (skinBitmap_)
        skinBitmap_->release();
    if (UIWizard::exists())
        UIWizard::instance().removeSkinListener(&listener_);
}

void USkinBitmap::reload()
{
    if (skinBitmap_)
        skinBitmap_->release();
    skinBitmap_ = nullptr;
    if (UIDescription* description = currentDescription())
    {
        skinBitmap_ = description->getBitmap(name_, true);
        if (skinBitmap_)
            skinBitmap_->retain();
    }
}

HBITMAP USkinBitmap::getHandle()
{
    return skinBitmap_ ? skinBitmap_->getHandle() : nullptr;
}

URect& USkinBitmap::getBounds(URect& out)
{
    if (skinBitmap_)
        return skinBitmap_->getBounds(out);
    out = URect();
    return out;
}

int32_t USkinBitmap::getWidth()
{
    return skinBitmap_ ? skinBitmap_->getWidth() : 0;
}

int32_t USkinBitmap::getHeight()
{
    return skinBitmap_ ? skinBitmap_->getHeight() : 0;
}

int32_t USkinBitmap::getBitDepth()
{
    return skinBitmap_ ? skinBitmap_->getBitDepth() : 0;
}

void USkinBitmap::setTransparentColor(const UColor& color)
{
    if (skinBitmap_)
        skinBitmap_->setTransparentColor(color);
}

void USkinBitmap::clearTransparentColor()
{
    if (skinBitmap_)
        skinBitmap_->clearTransparentColor();
}

bool USkinBitmap::hasTransparentColor()
{
    return skinBitmap_ && skinBitmap_->hasTransparentColor();
}

UColor* USkinBitmap::getTransparentColor()
{
    return skinBitmap_ ? skinBitmap_->getTransparentColor() : nullptr;
}

bool USkinBitmap::createHandle()
{
    return skinBitmap_ && skinBitmap_->createHandle();
}

bool USkinBitmap::copyFromDevice(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    return skinBitmap_ && skinBitmap_->copyFromDevice(device, source, destination, mode);
}

bool USkinBitmap::copyFrom(UBitmap* source, const URect& sourceRect, const URect& destination, int16_t mode)
{
    return skinBitmap_ && skinBitmap_->copyFrom(source, sourceRect, destination, mode);
}

UBitmap* USkinBitmap::extract(const URect& r)
{
    return skinBitmap_ ? skinBitmap_->extract(r) : nullptr;
}

bool USkinBitmap::draw(UDrawDevice* device, const URect& source, const URect& destination, int16_t mode)
{
    return skinBitmap_ && skinBitmap_->draw(device, source, destination, mode);
}

bool USkinBitmap::resize(UPoint size)
{
    return skinBitmap_ && skinBitmap_->resize(size);
}

// ---- UBitmapCollection ----------------------------------------------------------------------------------------

UBitmapCollection::UBitmapCollection(UBitmap* bitmap)
{
    add(bitmap);
    select(0);
}

UBitmapCollection::UBitmapCollection(const UBitmapCollection& other)
    : FShared(other), bitmaps_(other.bitmaps_), current_(other.current_)
{
    for (UBitmap* bitmap : bitmaps_)
        bitmap->retain();
}

UBitmapCollection::~UBitmapCollection()
{
    for (UBitmap* bitmap : bitmaps_)
        bitmap->release();
}

bool UBitmapCollection::addResource(int32_t number, UResLoader* loader)
{
    auto* bitmap = new (std::nothrow) UBitmapResource(number, loader);
    return bitmap && add(bitmap);
}

bool UBitmapCollection::add(UBitmap* bitmap)
{
    if (bitmap)
        bitmaps_.push_back(bitmap);
    return true;
}

bool UBitmapCollection::select(int32_t index)
{
    current_ = at(index);
    return true;
}

int32_t UBitmapCollection::count()
{
    return int32_t(bitmaps_.size());
}

UBitmap* UBitmapCollection::at(int32_t index)
{
    return index >= 0 && index < count() ? bitmaps_[size_t(index)] : nullptr;
}

UBitmap* UBitmapCollection::getCurrent()
{
    return current_;
}

// ---- USkinBitmapCollection ------------------------------------------------------------------------------------

USkinBitmapCollection::USkinBitmapCollection(const char* name) : name_(name)
{
    UIWizard::instance().addSkinListener(&listener_);
}

USkinBitmapCollection::USkinBitmapCollection(const USkinBitmapCollection& other)
    : UBitmapCollection(), skinCollection_(other.skinCollection_), name_(other.name_)
{
    if (skinCollection_)
        skinCollection_->retain();
    UIWizard::instance().addSkinListener(&listener_);
}

USkinBitmapCollection::~USkinBitmapCollection()
{
    if (skinCollection_)
        skinCollection_->release();
    if (UIWizard::exists())
        UIWizard::instance().removeSkinListener(&listener_);
}

void USkinBitmapCollection::reload()
{
    UIDescription* description = currentDescription();
    if (!description)
        return;
    if (skinCollection_)
        skinCollection_->release();
    skinCollection_ = description->getBitmapCollection(name_);
}

bool USkinBitmapCollection::addResource(int32_t number, UResLoader* loader)
{
    return skinCollection_ && skinCollection_->addResource(number, loader);
}

bool USkinBitmapCollection::add(UBitmap* bitmap)
{
    if (skinCollection_)
        return skinCollection_->add(bitmap);
    // The caller's reference is taken over either way.
    if (bitmap)
        bitmap->release();
    return false;
}

bool USkinBitmapCollection::select(int32_t index)
{
    return skinCollection_ && skinCollection_->select(index);
}

int32_t USkinBitmapCollection::count()
{
    return skinCollection_ ? skinCollection_->count() : 0;
}

UBitmap* USkinBitmapCollection::at(int32_t index)
{
    return skinCollection_ ? skinCollection_->at(index) : nullptr;
}

UBitmap* USkinBitmapCollection::getCurrent()
{
    return skinCollection_ ? skinCollection_->getCurrent() : nullptr;
}
