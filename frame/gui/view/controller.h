#pragma once
// UController: the one platform controller of the process, as far as the framework's base classes, drawing and
// storage reach it: the program's folders, the interface language, the platform kind, ticks, sleep, modifier keys,
// the mouse, one step of the main loop and the current colour space it owns. The window classes, the frame and the
// loops join it with the views.

#include "frame/base/class.h"
#include "frame/base/string.h"

#include <cstdint>
#include <memory>

class UColorSpace;
class UPoint;

class UController : public CmObject
{
    FCLASS_DECLARE(UController)
public:
    // Modifier bits of updateModifiers and mouse-button bits of getMouseButtons.
    static constexpr int32_t kShift = 1;
    static constexpr int32_t kAlt = 2;
    static constexpr int32_t kControl = 4;
    static constexpr int32_t kLeftButton = 1;
    static constexpr int32_t kMiddleButton = 2;
    static constexpr int32_t kRightButton = 4;

    // Becomes the process's controller, reads the folders (the settings folder is <application data>/Quenvar/
    // settingsFolderName, made when missing) and the system language, which the interface language starts as, and
    // creates the current colour space.
    explicit UController(const char* settingsFolderName = "ardevorz");
    UController(const UController&) = delete;
    UController& operator=(const UController&) = delete;
    // Releases the colour space and clears the process's controller.
    ~UController() override;

    // Null before a controller exists.
    static UController* instance();

    // Full folder paths without a trailing separator. The settings folder is the application folder when it cannot
    // be had.
    const char* getSettingsPath() const { return settingsPath_.text(); }
    const char* getApplicationPath() const { return applicationPath_.text(); }
    const char* getTempPath() const { return tempPath_.text(); }
    const char* getSystemPath() const { return systemPath_.text(); }

    // The interface language as an index into the table of 50 languages (frame/gui/skin/language_table.h); 3 is
    // Japanese. 0 (English) until set. Read from any thread.
    static int32_t getLanguage();
    // Set by the translator once it has settled the language; an index outside the table counts as 0.
    static void setLanguage(int32_t index);
    // The language of the user's locale as an index into the same table (0 when it has none there).
    int32_t getSystemLanguage() const { return systemLanguage_; }

    // 7: neither of the old platforms the program tells apart.
    static int32_t getPlatformKind() { return 7; }
    // The system's millisecond counter.
    static uint32_t getTicks();
    static void sleep(uint32_t milliseconds);
    // The modifier keys held now: 1 Shift, 2 Alt, 4 Control.
    static int32_t updateModifiers();
    static bool isEscapePressed();
    // Screen coordinates.
    static void getMousePosition(UPoint& out);
    // The buttons held now: 1 left, 2 middle, 4 right.
    static int32_t getMouseButtons();
    // The frame's activation; false without a controller.
    static bool isApplicationActive();
    void setApplicationActive(bool active) { applicationActive_ = active; }

    // One step of the main loop: takes one waiting platform message, if any, and dispatches it. Long operations on
    // the main thread call it between steps.
    virtual void processMessage();

    UColorSpace* getColorSpace() const { return colorSpace_.get(); }

private:
    CmStringValue settingsPath_;
    CmStringValue applicationPath_;
    CmStringValue tempPath_;
    CmStringValue systemPath_;
    int32_t systemLanguage_ = 0;
    bool applicationActive_ = true;
    std::unique_ptr<UColorSpace> colorSpace_;
};
