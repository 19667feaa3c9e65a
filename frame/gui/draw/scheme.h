#pragma once
// UScheme: the named colours, fonts and metrics that standard controls, windows and menus draw with, the drawing of
// the standard elements (buttons, frames, tabs, separators, progress bars, menu items) and a factory of standard
// controls. UGrayScheme takes fixed greys instead of the platform's colours.

#include "frame/base/shared.h"
#include "frame/base/string.h"
#include "frame/gui/draw/brush.h"
#include "frame/gui/draw/font.h"
#include "frame/gui/draw/geometry.h"
#include "frame/gui/draw/pen.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

class UColorTheme;
class UDrawDevice;
class UIDescriptionEntry;
class UMenuItem;
class UValue;
class UView;

// A colour a skin defines under a name of its own.
class UCustomColorEntry : public CmObject
{
public:
    UCustomColorEntry(const char* name, const UColor& color) : name(name), color(color) {}

    CmStringValue name;
    UColor color;
};

class UScheme : public FShared
{
    FCLASS_DECLARE(UScheme)
public:
    static constexpr int32_t kColorCount = 38;
    static constexpr int32_t kFontCount = 14;
    static constexpr int32_t kMetricCount = 15;

    // Colour indices.
    enum : int32_t
    {
        kButtonFace = 0,
        kButtonHilight,
        kButtonTop,
        kButtonBottom,
        kButtonTop2,
        kButtonBottom2,
        kFrame,
        kFrameTop,
        kFrameBottom,
        kFrame2,
        kFrameTop2,
        kFrameBottom2,
        kDataFieldBack,
        kDataFieldFore,
        kDataFieldTop,
        kDataFieldBottom,
        kWindowBack,
        kDialogBack,
        kPanelBack,
        kLabelColor,
        kLabelColorInactive,
        kWorkArea,
        kMultiPane,
        kFocus,
        kSelect,
        kText,
        kTextSelect,
        kListBack,
        kListFore,
        kListSelect,
        kListSelectText,
        kTooltipBack,
        kTooltipFore,
        kMenuBack,
        kHyperlink,
        kPreferenceHeader,
        kSortMarker,
        kDataFieldLedBack,
    };
    // Font indices.
    enum : int32_t
    {
        kMessageFont = 0,
        kLabelFont,
        kSmallLabelFont,
        kTinyLabelFont,
        kDataFont,
        kSmallDataFont,
        kLargeDataFont,
        kMonospacedFont,
        kSmallMonospacedFont,
        kListFont,
        kTabFont,
        kColumnFont,
        kSongPosFont,
        kSmallSongPosFont,
    };
    // Metric indices.
    enum : int32_t
    {
        kMargin = 0,
        kButtonHeight,
        kButtonWidth,
        kDataFieldHeight,
        kDataFieldWidth,
        kDataFieldBorder,
        kScrollBarWidth,
        kListRowHeight,
        kRadioButtonHeight,
        kCheckBoxHeight,
        kTextEditFrame,
        kListBoxFrame,
        kTabHeight,
        kTabWidth,
        kTabOverlap,
    };
    // Element codes of drawElement.
    enum : int32_t
    {
        kFill = -1,
        kSunkenFrame = 0,
        kSunkenFrameWithCorner,
        kGroupFrame,
        kEtchedGroupFrame,
        kButton,
        kPushedButton,
        kLatchedButton,
        kDataField,
        kSunkenPanel,
        kRaisedPanel,
        kFlatFace,
        kPlainGroupFrame,
        kTopTabSelected,
        kTopTab,
        kBottomTabSelected,
        kBottomTab,
        kSeparator,
    };
    // Control kinds of createControl.
    enum : int32_t
    {
        kTextButtonControl = 0,
        kHelpButtonControl,
        kCheckBoxControl,
        kRadioButtonControl,
        kScrollBarControl,
        kSliderControl,
    };
    // State flags of drawMenuItem.
    static constexpr int32_t kMenuChecked = 0x01;
    static constexpr int32_t kMenuDefault = 0x02;
    static constexpr int32_t kMenuDisabled = 0x04;
    static constexpr int32_t kMenuGreyed = 0x08;
    static constexpr int32_t kMenuSelected = 0x10;

    // Default pens, brushes and fonts (no useful colours until setSystemColors and setSystemFonts), the default
    // metrics, a white transparent colour, not loaded, no custom colours.
    UScheme();
    // Every pen, brush, font, metric, the transparent colour, the loaded flag and the custom colours.
    UScheme(const UScheme& other);
    UScheme& operator=(const UScheme&) = delete;
    ~UScheme() override;

    // The first custom colour of the name, compared exactly.
    virtual bool findCustomColor(const char* name, UColor& out);
    virtual const UColor& getColor(int32_t index);
    virtual UBrush& getBrush(int32_t index);
    virtual UPen& getPen(int32_t index);
    virtual UFont& getFont(int32_t index);
    // A new standard control for the caller: 0 text button (the integer its command), 1 help button (the text its
    // topic), 2 check box, 3 radio button, 4 scroll bar and 5 slider (the integer their style); null for others.
    virtual UView* createControl(int32_t kind, const URect& rect, int32_t integer, UValue* value, const char* text);
    // Draws the element of a code (nothing for unknown codes); true.
    virtual bool drawElement(UDrawDevice* device, const URect& rect, int32_t code, const char* extra);
    virtual int32_t getMetric(int32_t index);
    virtual void setMetric(int32_t index, int32_t value);
    virtual void drawSunkenFrame(UDrawDevice* device, const URect& rect, bool withScrollCorner);
    virtual void drawGroupFrame(UDrawDevice* device, const URect& rect, const char* title);
    virtual void drawEtchedGroupFrame(UDrawDevice* device, const URect& rect, const char* title);
    virtual void drawButton(UDrawDevice* device, const URect& rect, const char* title);
    virtual void drawPushedButton(UDrawDevice* device, const URect& rect, const char* title, bool latched);
    virtual void drawEdge(UDrawDevice* device, const URect& rect, bool pressed);
    virtual void drawDataField(UDrawDevice* device, const URect& rect);
    virtual void drawSunkenPanel(UDrawDevice* device, const URect& rect);
    virtual void drawRaisedPanel(UDrawDevice* device, const URect& rect);
    virtual void drawFlatFace(UDrawDevice* device, const URect& rect);
    virtual void drawPlainGroupFrame(UDrawDevice* device, const URect& rect);
    virtual void drawTopTab(UDrawDevice* device, const URect& rect, bool selected, int32_t unused = 0);
    virtual void drawBottomTab(UDrawDevice* device, const URect& rect, bool selected, int32_t unused = 0);
    virtual void drawSeparator(UDrawDevice* device, const URect& rect);
    virtual void drawDataFieldEdge(UDrawDevice* device, const URect& rect, bool sidesOnly);
    virtual void drawProgress(UDrawDevice* device, const URect& rect, float fraction, const char* text);
    virtual void drawProgressWith(UDrawDevice* device, const URect& rect, float fraction, const char* text,
                                  const UBrush& bar, const UFont& font);
    virtual void drawRaisedBevel(UDrawDevice* device, const URect& rect, int32_t unused = 0);
    virtual void drawSortMarker(UDrawDevice* device, const UPoint& point, bool pointingDown);
    // Width and height into size.
    virtual void measureMenuItem(UMenuItem& item, UPoint& size);
    virtual void drawMenuItem(UMenuItem& item, UDrawDevice* device, const URect& rect, int32_t flags);
    virtual bool setSystemColors();
    virtual bool setSystemFonts();

    // findCustomColor, else the named colour of defaultIndex.
    void getCustomColor(const char* name, int32_t defaultIndex, UColor& out);
    // Replaces the colour of the first entry of the name, else appends one.
    void setCustomColor(const char* name, const UColor& color);
    int32_t countCustomColors() const { return int32_t(customColors_.size()); }
    const UColor& getTransparentColor() const { return transparentColor_; }
    bool isLoaded() const { return loaded_; }
    void drawBevel(UDrawDevice* device, const URect& rect, bool raised);
    void drawCross(UDrawDevice* device, const URect& rect, const UColor& color);
    // The platform's frame control (DFC_ type and DFCS_ state) drawn transparently (white left out) at rect.
    void drawFrameControl(UDrawDevice* device, const URect& rect, uint32_t type, uint32_t state);
    // Applies the colour, metric, font and cursor entries of a description's scheme section; sets the loaded flag.
    bool loadFromDescription(UIDescriptionEntry* schemeSection);
    // The theme's "scheme." colours of known names; sets the loaded flag.
    bool applySkinColors(UColorTheme& theme);
    // Clears the loaded flag and the custom colours and takes the platform's colours and the built-in fonts again;
    // metrics stay.
    bool resetToSystem();

    // Exact, case-sensitive lookups; -1 for unknown names.
    static int32_t colorIndex(const char* name);
    static int32_t fontIndex(const char* name);
    static int32_t metricIndex(const char* name);
    static const char* colorName(int32_t index);
    static const char* fontName(int32_t index);
    static const char* metricName(int32_t index);

    // Each holds a reference; the application sets them.
    static UScheme* defaultScheme;
    static UScheme* dialogScheme;
    static UScheme* systemScheme;
    static UScheme* currentScheme;

protected:
    // Pen and brush of the index take the colour.
    void setColor(int32_t index, const UColor& color);

private:
    void line(UDrawDevice* device, int32_t pen, std::initializer_list<UPoint> points);
    void edgePair(UDrawDevice* device, const URect& rect, int32_t first, int32_t second, bool shortFirst,
                  int32_t corner);
    // The face is kept by the scheme; size, style, background mode, scale and colour as given.
    void setFontFace(int32_t index, int16_t charsetAndPitch, const char* face);
    URect titleBox(UDrawDevice* device, const URect& rect, const char* title);

    std::array<UPen, kColorCount> pens_;
    std::array<UBrush, kColorCount> brushes_;
    std::array<UFont, kFontCount> fonts_;
    std::array<CmStringValue, kFontCount> faces_;
    std::array<int32_t, kMetricCount> metrics_;
    UColor transparentColor_;
    bool loaded_ = false;
    std::vector<UCustomColorEntry> customColors_;
};

class UGrayScheme : public UScheme
{
    FCLASS_DECLARE(UGrayScheme)
public:
    UGrayScheme() = default;
    UGrayScheme(const UGrayScheme& other) = default;
    bool setSystemColors() override;
};
