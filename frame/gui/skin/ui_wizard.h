#pragma once
// UIWizard: the skin layer's singleton that holds the current skin description and the list of skin listeners,
// which hear every skin change. UISkinListener is what skin bitmaps and collections implement to follow them.

#include <cstdint>
#include <vector>

class UIDescription;

class UISkinListener
{
public:
    virtual ~UISkinListener() = default;
    // A new skin description has been loaded.
    virtual void skinChanged() = 0;
    // The skin preferences changed.
    virtual void skinPreferencesChanged() {}
};

class UIWizard
{
public:
    // The singleton, made on first use and kept for the process.
    static UIWizard& instance();
    // Whether the singleton has been made.
    static bool exists();
    // The first wizard made; its description serves the skin lookups. Null while there is none.
    static UIWizard* current;

    // The description, an empty one made on first use; null when none can be made.
    UIDescription* getDescription();
    // Takes over the caller's reference (null leaves none) and tells every listener the skin changed.
    void setDescription(UIDescription* description);

    void addSkinListener(UISkinListener* listener);
    void removeSkinListener(UISkinListener* listener);
    int32_t countSkinListeners() const { return int32_t(listeners_.size()); }
    // skinChanged on every listener; listeners that leave or join meanwhile are honoured.
    void notifySkinChanged();

private:
    UIWizard();
    UIWizard(const UIWizard&) = delete;
    UIWizard& operator=(const UIWizard&) = delete;

    UIDescription* description_ = nullptr;
    std::vector<UISkinListener*> listeners_;
};
