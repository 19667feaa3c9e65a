#include "frame/gui/draw/scheme.h"

#include "frame/graphed/app/help_button.h"
#include "frame/graphed/commands/menu_item.h"
#include "frame/gui/controls/control.h"
#include "frame/gui/draw/bitmap.h"
#include "frame/gui/draw/cursor.h"
#include "frame/gui/draw/draw_port.h"
#include "frame/gui/draw/physical_device.h"
#include "frame/gui/skin/color_theme.h"
#include "frame/gui/skin/ui_description.h"
#include "frame/gui/view/controller.h"
#include "frame/gui/view/view.h"
#include "platform/window/frame_control.h"
#include "platform/window/metrics.h"
#include "platform/window/paint.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

FCLASS_DEFINE(UScheme, FShared, 0)
FCLASS_DEFINE(UGrayScheme, UScheme, 0)

UScheme* UScheme::defaultScheme = nullptr;
UScheme* UScheme::dialogScheme = nullptr;
UScheme* UScheme::systemScheme = nullptr;
UScheme* UScheme::currentScheme = nullptr;

namespace
{

constexpr int32_t kFixed = -1;

struct ColorEntry
{
    const char* name;
    int32_t systemColor; // kFixed: the named colour below
    int32_t fixedColor;
    int32_t grayColor;
};

constexpr ColorEntry colorTable[UScheme::kColorCount] = {
    {"buttonface", COLOR_BTNFACE, 0, UColor::kGray50},
    {"buttonhilight", COLOR_BTNHIGHLIGHT, 0, UColor::kGray20},
    {"buttontop", COLOR_3DLIGHT, 0, UColor::kGray20},
    {"buttonbottom", COLOR_BTNSHADOW, 0, UColor::kGray80},
    {"buttontop2", COLOR_BTNHIGHLIGHT, 0, UColor::kWhite},
    {"buttonbottom2", COLOR_3DDKSHADOW, 0, UColor::kGray80},
    {"frame", COLOR_WINDOWFRAME, 0, UColor::kBlack},
    {"frametop", COLOR_BTNHIGHLIGHT, 0, UColor::kGray20},
    {"framebottom", COLOR_BTNSHADOW, 0, UColor::kGray70},
    {"frame2", COLOR_WINDOWFRAME, 0, UColor::kBlack},
    {"frametop2", COLOR_BTNHIGHLIGHT, 0, UColor::kGray20},
    {"framebottom2", COLOR_BTNSHADOW, 0, UColor::kGray70},
    {"datafieldback", COLOR_WINDOW, 0, UColor::kGray10},
    {"datafieldfore", COLOR_WINDOWTEXT, 0, UColor::kBlack},
    {"datafieldtop", COLOR_BTNSHADOW, 0, UColor::kGray20},
    {"datafieldbottom", COLOR_BTNHIGHLIGHT, 0, UColor::kGray80},
    {"windowback", COLOR_BTNFACE, 0, UColor::kGray50},
    {"dialogback", COLOR_BTNFACE, 0, UColor::kGray50},
    {"panelback", COLOR_BTNFACE, 0, UColor::kGray50},
    {"labelcolor", COLOR_WINDOWTEXT, 0, UColor::kBlack},
    {"labelcolorinactive", COLOR_GRAYTEXT, 0, UColor::kGray70},
    {"workarea", COLOR_WINDOW, 0, UColor::kGray20},
    {"multipane", COLOR_WINDOW, 0, UColor::kGray20},
    {"focus", COLOR_HIGHLIGHT, 0, UColor::kLightBlue},
    {"select", COLOR_HIGHLIGHT, 0, UColor::kRed},
    {"text", COLOR_WINDOWTEXT, 0, UColor::kBlack},
    {"textselect", COLOR_HIGHLIGHTTEXT, 0, UColor::kBlack},
    {"listback", COLOR_WINDOW, 0, UColor::kGray10},
    {"listfore", COLOR_WINDOWTEXT, 0, UColor::kBlack},
    {"listselect", COLOR_HIGHLIGHT, 0, UColor::kBlue},
    {"listselecttext", COLOR_HIGHLIGHTTEXT, 0, UColor::kLightBlue},
    {"tooltipback", COLOR_INFOBK, 0, UColor::kLightYellow},
    {"tooltipfore", COLOR_INFOTEXT, 0, UColor::kBlack},
    {"menuback", COLOR_MENU, 0, UColor::kGray20},
    {"hyperlink", kFixed, UColor::kBlue, UColor::kBlue},
    {"preferenceheader", kFixed, UColor::kGray70, UColor::kGray70},
    {"sortmarker", COLOR_BTNFACE, 0, UColor::kGray50},
    {"datafieldledback", kFixed, UColor::kBlack, UColor::kBlack},
};

struct FontEntry
{
    const char* name;
    const char* face;
    int32_t size;
    int16_t style;
    int16_t pitchAndFamily;
};

constexpr FontEntry fontTable[UScheme::kFontCount] = {
    {"message", "MS Sans Serif", 12, 0, 0x22},
    {"label", "MS Sans Serif", 12, 0, 0x22},
    {"smalllabel", "Arial", 11, 0, 0x22},
    {"tinylabel", "Arial", 9, 0, 0x22},
    {"data", "Arial", 12, UFont::kBold, 0x22},
    {"smalldata", "Arial", 11, 0, 0x22},
    {"largedata", "Arial", 16, UFont::kBold, 0x22},
    {"monospaced", "Courier New", 12, UFont::kBold, 0x31},
    {"smallmonospaced", "Courier New", 10, UFont::kBold, 0x31},
    {"list", "MS Sans Serif", 12, 0, 0x22},
    {"tab", "MS Sans Serif", 12, 0, 0x22},
    {"column", "MS Sans Serif", 11, 0, 0x22},
    {"songpos", "Quenvar", 11, UFont::kBold, 0x22},
    {"smallsongpos", "Quenvar", 11, 0, 0x22},
};

struct MetricEntry
{
    const char* name;
    int32_t value;
};

constexpr MetricEntry metricTable[UScheme::kMetricCount] = {
    {"margin", 8},           {"buttonheight", 22},   {"buttonwidth", 80},
    {"datafieldheight", 20}, {"datafieldwidth", 80}, {"datafieldborder", 2},
    {"scrollbarwidth", 18},  {"listrowheight", 16},  {"radiobuttonheight", 20},
    {"checkboxheight", 20},  {"texteditframe", 2},   {"listboxframe", 2},
    {"tabheight", 20},       {"tabwidth", 50},       {"taboverlap", 2},
};

template <class Table, size_t N>
int32_t indexIn(const Table (&table)[N], const char* name)
{
    if (!name)
        return -1;
    for (size_t i = 0; i < N; ++i)
        if (std::strcmp(table[i].name, name) == 0)
            return int32_t(i);
    return -1;
}

// The view a device draws for, through a draw port's physical device.
UView* viewOf(UDrawDevice* device)
{
    if (auto* port = dynamic_cast<UDrawPort*>(device))
        return port->getDevice() ? port->getDevice()->getOwner() : nullptr;
    if (auto* physical = dynamic_cast<UPhysicalDrawDevice*>(device))
        return physical->getOwner();
    return nullptr;
}

} // namespace

UScheme::UScheme() : transparentColor_(UColor::named(UColor::kWhite))
{
    for (int32_t i = 0; i < kMetricCount; ++i)
        metrics_[size_t(i)] = metricTable[i].value;
}

UScheme::UScheme(const UScheme& other)
    : FShared(other), pens_(other.pens_), brushes_(other.brushes_), fonts_(other.fonts_), faces_(other.faces_),
      metrics_(other.metrics_), transparentColor_(other.transparentColor_), loaded_(other.loaded_),
      customColors_(other.customColors_)
{
    // The fonts name the faces this scheme keeps.
    for (int32_t i = 0; i < kFontCount; ++i)
        if (other.fonts_[size_t(i)].getFaceName() == other.faces_[size_t(i)].text())
            setFontFace(i, fonts_[size_t(i)].getCharsetAndPitch(), other.faces_[size_t(i)].text());
}

UScheme::~UScheme() = default;

bool UScheme::findCustomColor(const char* name, UColor& out)
{
    if (!name)
        return false;
    for (const UCustomColorEntry& entry : customColors_)
        if (std::strcmp(entry.name.text(), name) == 0)
        {
            out = entry.color;
            return true;
        }
    return false;
}

const UColor& UScheme::getColor(int32_t index)
{
    return brushes_[size_t(index)].color;
}

UBrush& UScheme::getBrush(int32_t index)
{
    return brushes_[size_t(index)];
}

UPen& UScheme::getPen(int32_t index)
{
    return pens_[size_t(index)];
}

UFont& UScheme::getFont(int32_t index)
{
    return fonts_[size_t(index)];
}

UView* UScheme::createControl(int32_t kind, const URect& rect, int32_t integer, UValue* value, const char* text)
{
    switch (kind)
    {
        case kTextButtonControl:
            return new (std::nothrow) UTextButton(rect, integer, value, text);
        case kHelpButtonControl:
            return new (std::nothrow) UHelpButton(rect, integer, nullptr, text);
        case kCheckBoxControl:
            return new (std::nothrow) UCheckBox(rect, value, text);
        case kRadioButtonControl:
            return new (std::nothrow) URadioButton(rect, value, text);
        case kScrollBarControl:
            return new (std::nothrow) UScrollBar(rect, integer, value);
        case kSliderControl:
            return new (std::nothrow) USlider(rect, integer, value);
        default:
            return nullptr;
    }
}

bool UScheme::drawElement(UDrawDevice* device, const URect& rect, int32_t code, const char* extra)
{
    switch (code)
    {
        case kFill:
            device->fillRect(rect);
            break;
        case kSunkenFrame:
        case kSunkenFrameWithCorner:
            drawSunkenFrame(device, rect, code == kSunkenFrameWithCorner);
            break;
        case kGroupFrame:
            drawGroupFrame(device, rect, extra);
            break;
        case kEtchedGroupFrame:
            drawEtchedGroupFrame(device, rect, extra);
            break;
        case kButton:
            drawButton(device, rect, extra);
            break;
        case kPushedButton:
        case kLatchedButton:
            drawPushedButton(device, rect, extra, code == kLatchedButton);
            break;
        case kDataField:
            drawDataField(device, rect);
            break;
        case kSunkenPanel:
            drawSunkenPanel(device, rect);
            break;
        case kRaisedPanel:
            drawRaisedPanel(device, rect);
            break;
        case kFlatFace:
            drawFlatFace(device, rect);
            break;
        case kPlainGroupFrame:
            drawPlainGroupFrame(device, rect);
            break;
        case kTopTabSelected:
        case kTopTab:
            drawTopTab(device, rect, code == kTopTabSelected);
            break;
        case kBottomTabSelected:
        case kBottomTab:
            drawBottomTab(device, rect, code == kBottomTabSelected);
            break;
        case kSeparator:
            drawSeparator(device, rect);
            break;
        default:
            break;
    }
    return true;
}

int32_t UScheme::getMetric(int32_t index)
{
    return metrics_[size_t(index)];
}

void UScheme::setMetric(int32_t index, int32_t value)
{
    metrics_[size_t(index)] = value;
}

void UScheme::line(UDrawDevice* device, int32_t pen, std::initializer_list<UPoint> points)
{
    device->setPen(pens_[size_t(pen)]);
    auto it = points.begin();
    device->moveTo(*it);
    for (++it; it != points.end(); ++it)
        device->lineTo(*it);
}

// First pen over top and left, second over bottom and right (it owns the bottom-left and top-right corners). A
// short first pen starts one pixel higher; a corner steps the second pen around a square of that side.
void UScheme::edgePair(UDrawDevice* device, const URect& rect, int32_t first, int32_t second, bool shortFirst,
                       int32_t corner)
{
    const int32_t r = rect.right - 1;
    const int32_t b = rect.bottom - 1;
    line(device, first, {UPoint(rect.left, shortFirst ? b - 1 : b), UPoint(rect.left, rect.top), UPoint(r, rect.top)});
    if (corner > 0)
        line(device, second,
             {UPoint(rect.left, b), UPoint(r - corner, b), UPoint(r - corner, b - corner), UPoint(r, b - corner),
              UPoint(r, rect.top)});
    else
        line(device, second, {UPoint(rect.left, b), UPoint(r, b), UPoint(r, rect.top)});
}

void UScheme::drawSunkenFrame(UDrawDevice* device, const URect& rect, bool withScrollCorner)
{
    const int32_t corner = withScrollCorner ? metrics_[kScrollBarWidth] : 0;
    edgePair(device, rect, kFrameBottom, kFrameTop, true, corner);
    URect inner = rect;
    inner.inset(1);
    edgePair(device, inner, kFrame, kFrameBottom, true, corner);
}

URect UScheme::titleBox(UDrawDevice* device, const URect& rect, const char* title)
{
    device->setFont(fonts_[kLabelFont]);
    URect extent;
    device->getStringExtent(title, extent);
    const int32_t margin = metrics_[kMargin];
    const int32_t left = rect.left + margin;
    return URect(left, rect.top, left + extent.getWidth() + margin, rect.top + extent.getHeight() + 4);
}

void UScheme::drawGroupFrame(UDrawDevice* device, const URect& rect, const char* title)
{
    URect frame = rect;
    URect box;
    if (title)
    {
        box = titleBox(device, rect, title);
        frame.top += box.getHeight() / 2;
    }
    const int32_t r = frame.right - 1;
    const int32_t b = frame.bottom - 1;
    line(device, kFrameTop, {UPoint(frame.left, b), UPoint(frame.left, frame.top), UPoint(r - 1, frame.top)});
    line(device, kFrameBottom, {UPoint(frame.left + 1, b), UPoint(r, b), UPoint(r, frame.top + 1)});
    if (!title)
        return;
    device->setBrush(brushes_[kDialogBack]);
    device->fillRect(box);
    device->setFont(fonts_[kLabelFont]);
    device->drawStringInRect(title, box, 0, metrics_[kMargin] / 2);
}

void UScheme::drawEtchedGroupFrame(UDrawDevice* device, const URect& rect, const char* title)
{
    URect frame = rect;
    URect box;
    if (title)
    {
        box = titleBox(device, rect, title);
        frame.top += box.getHeight() / 2;
    }
    URect light(frame.left + 1, frame.top + 1, frame.right, frame.bottom);
    device->setPen(pens_[kFrameTop]);
    device->frameRect(light);
    light.offset(-1, -1);
    device->setPen(pens_[kFrameBottom]);
    device->frameRect(light);
    if (!title)
        return;
    UView* view = viewOf(device);
    const UBrush* background = view ? view->getBackground() : nullptr;
    device->setBrush(background ? *background : UBrush(UColor::named(UColor::kWhite)));
    device->fillRect(box);
    device->setFont(fonts_[kLabelFont]);
    device->drawStringInRect(title, box, 0, metrics_[kMargin] / 2);
}

void UScheme::drawButton(UDrawDevice* device, const URect& rect, const char* title)
{
    device->setBrush(brushes_[kButtonFace]);
    device->fillRect(rect);
    if (title)
    {
        device->setFont(fonts_[kMessageFont]);
        device->drawStringInRect(title, rect, 0, 0);
    }
    edgePair(device, rect, kButtonTop2, kButtonBottom2, false, 0);
    URect inner = rect;
    inner.inset(1);
    edgePair(device, inner, kButtonTop, kButtonBottom, false, 0);
}

void UScheme::drawPushedButton(UDrawDevice* device, const URect& rect, const char* title, bool latched)
{
    device->setBrush(brushes_[latched ? kButtonHilight : kButtonFace]);
    device->fillRect(rect);
    if (title)
    {
        device->setFont(fonts_[kMessageFont]);
        device->drawStringInRect(title, rect, 0, 0);
    }
    edgePair(device, rect, kButtonBottom, kButtonTop2, false, 0);
    URect inner = rect;
    inner.inset(1);
    edgePair(device, inner, kButtonBottom2, kButtonTop, false, 0);
}

void UScheme::drawEdge(UDrawDevice* device, const URect& rect, bool pressed)
{
    const UPoint bottomLeft(rect.left, rect.bottom);
    const UPoint bottomRight(rect.right, rect.bottom);
    const UPoint topRight(rect.right, rect.top);
    if (pressed)
    {
        line(device, kButtonBottom, {UPoint(rect.left, rect.bottom - 1), UPoint(rect.left, rect.top), topRight});
        line(device, kButtonTop2, {bottomLeft, bottomRight, topRight});
    }
    else
    {
        line(device, kButtonTop2,
             {UPoint(rect.left, rect.bottom - 1), UPoint(rect.left, rect.top), UPoint(rect.right - 1, rect.top)});
        line(device, kButtonBottom, {bottomLeft, bottomRight, topRight});
    }
}

void UScheme::drawDataField(UDrawDevice* device, const URect& rect)
{
    device->setBrush(brushes_[kDataFieldBack]);
    device->fillRect(rect);
    drawSunkenFrame(device, rect, false);
}

void UScheme::drawSunkenPanel(UDrawDevice* device, const URect& rect)
{
    device->setBrush(brushes_[kDialogBack]);
    device->fillRect(rect);
    drawSunkenFrame(device, rect, false);
}

void UScheme::drawRaisedPanel(UDrawDevice* device, const URect& rect)
{
    device->setBrush(brushes_[kButtonFace]);
    device->fillRect(rect);
    edgePair(device, rect, kButtonTop, kButtonBottom2, false, 0);
    URect inner = rect;
    inner.inset(1);
    edgePair(device, inner, kButtonTop2, kButtonBottom, false, 0);
}

void UScheme::drawFlatFace(UDrawDevice* device, const URect& rect)
{
    device->setBrush(brushes_[kButtonFace]);
    device->fillRect(rect);
    device->setPen(pens_[kButtonBottom2]);
    device->frameRect(rect);
}

void UScheme::drawPlainGroupFrame(UDrawDevice* device, const URect& rect)
{
    drawGroupFrame(device, rect, nullptr);
}

void UScheme::drawTopTab(UDrawDevice* device, const URect& rect, bool selected, int32_t)
{
    device->setBrush(brushes_[kDialogBack]);
    device->fillRect(rect);
    const int32_t l = rect.left;
    const int32_t t = rect.top;
    const int32_t r = rect.right - 1;
    const int32_t b = rect.bottom - 1;
    line(device, kButtonTop2, {UPoint(l, b - 1), UPoint(l, t + 2), UPoint(l + 2, t), UPoint(r - 2, t)});
    line(device, kButtonBottom, {UPoint(r - 2, t + 1), UPoint(r - 1, t + 2), UPoint(r - 1, b - 1)});
    line(device, kButtonBottom2, {UPoint(r, t + 3), UPoint(r, b - 1)});
    if (!selected)
        line(device, kButtonTop2, {UPoint(l, b - 1), UPoint(r + 1, b - 1)});
}

void UScheme::drawBottomTab(UDrawDevice* device, const URect& rect, bool selected, int32_t)
{
    device->setBrush(brushes_[kDialogBack]);
    device->fillRect(rect);
    const int32_t l = rect.left;
    const int32_t t = rect.top;
    const int32_t r = rect.right - 1;
    const int32_t b = rect.bottom - 1;
    line(device, kButtonTop2, {UPoint(l, b - 2), UPoint(l, t + 1)});
    line(device, kButtonBottom2, {UPoint(l + 2, b), UPoint(r - 2, b), UPoint(r, b - 2), UPoint(r, t)});
    line(device, kButtonBottom,
         {UPoint(l + 1, b - 2), UPoint(l + 1, b - 1), UPoint(r - 2, b - 1), UPoint(r - 1, b - 2)});
    line(device, kButtonBottom, {UPoint(r - 2, b - 2), UPoint(r - 1, b - 2), UPoint(r - 1, t + 1)});
    if (selected)
        return;
    line(device, kButtonBottom, {UPoint(l - 1, t), UPoint(r + 1, t)});
    line(device, kButtonBottom2, {UPoint(l, t + 1), UPoint(r, t + 1)});
}

void UScheme::drawSeparator(UDrawDevice* device, const URect& rect)
{
    if (rect.getWidth() < rect.getHeight())
    {
        line(device, kFrameTop, {UPoint(rect.left, rect.top), UPoint(rect.left, rect.bottom)});
        line(device, kFrameBottom, {UPoint(rect.left + 1, rect.top), UPoint(rect.left + 1, rect.bottom)});
    }
    else
    {
        line(device, kFrameTop, {UPoint(rect.left, rect.top), UPoint(rect.right, rect.top)});
        line(device, kFrameBottom, {UPoint(rect.left, rect.top + 1), UPoint(rect.right, rect.top + 1)});
    }
}

void UScheme::drawDataFieldEdge(UDrawDevice* device, const URect& rect, bool sidesOnly)
{
    const int32_t l = rect.left;
    const int32_t t = rect.top;
    const int32_t r = rect.right;
    const int32_t b = rect.bottom;
    if (sidesOnly)
    {
        line(device, kDataFieldBottom, {UPoint(l, t), UPoint(l, b - 1)});
        line(device, kDataFieldTop, {UPoint(r - 1, b - 2), UPoint(r - 1, t + 1)});
        return;
    }
    line(device, kDataFieldBottom, {UPoint(l, b - 2), UPoint(l, t), UPoint(r, t)});
    line(device, kDataFieldTop, {UPoint(l, b - 1), UPoint(r - 1, b - 1), UPoint(r - 1, t + 1)});
}

void UScheme::drawProgress(UDrawDevice* device, const URect& rect, float fraction, const char* text)
{
    UFont font = fonts_[kDataFont];
    font.setColor(getColor(kDataFieldFore));
    font.setBackgroundMode(0);
    drawProgressWith(device, rect, fraction, text, UBrush(UColor::named(UColor::kBlue)), font);
}

void UScheme::drawProgressWith(UDrawDevice* device, const URect& rect, float fraction, const char* text,
                               const UBrush& bar, const UFont& font)
{
    if (fraction < 0)
    {
        device->setBrush(brushes_[kWindowBack]);
        device->fillRect(rect);
        return;
    }
    const int32_t split = rect.left + int32_t(fraction * float(rect.getWidth()));
    device->setBrush(brushes_[kDataFieldBack]);
    device->fillRect(URect(split, rect.top, rect.right, rect.bottom));
    device->setBrush(bar);
    device->fillRect(URect(rect.left, rect.top, split, rect.bottom));
    if (text)
    {
        device->setFont(font);
        device->drawStringInRect(text, rect, 0, 0);
    }
}

void UScheme::drawRaisedBevel(UDrawDevice* device, const URect& rect, int32_t)
{
    drawBevel(device, rect, true);
}

void UScheme::drawSortMarker(UDrawDevice* device, const UPoint& point, bool pointingDown)
{
    const UPoint p(point.x + 1, point.y + 1);
    auto at = [&p](int32_t dx, int32_t dy) { return UPoint(p.x + dx, p.y + dy); };
    if (pointingDown)
    {
        line(device, kFrameBottom, {at(0, 0), at(4, 7)});
        line(device, kFrameBottom, {at(0, 1), at(3, 6)});
        line(device, kFrameTop, {at(7, 0), at(4, 6)});
        line(device, kFrameTop, {at(8, -1), at(5, 5)});
        line(device, kFrameBottom, {at(0, 0), at(7, 0)});
    }
    else
    {
        line(device, kFrameBottom, {at(0, 6), at(4, -1)});
        line(device, kFrameBottom, {at(0, 5), at(3, 0)});
        line(device, kFrameTop, {at(7, 6), at(4, 0)});
        line(device, kFrameTop, {at(8, 7), at(5, 1)});
        line(device, kFrameTop, {at(0, 6), at(7, 6)});
    }
}

void UScheme::measureMenuItem(UMenuItem& item, UPoint& size)
{
    if (item.isSeparator())
    {
        size = UPoint(1, 5);
        return;
    }
    URect extent;
    measureTextExtent(fonts_[kLabelFont], item.getTitle(), extent);
    int32_t width = extent.getWidth();
    int32_t height = extent.getHeight();
    if (!item.hasSubmenu() && *item.getKeyText())
    {
        URect key;
        measureTextExtent(fonts_[kLabelFont], item.getKeyText(), key);
        width += key.getWidth() + 10;
    }
    width += 4;
    height += 4;
    if (UBitmap* icon = item.getIcon())
    {
        width += icon->getWidth() + 4;
        height = std::max(height, icon->getHeight() + 4);
    }
    else
        width += 14;
    size = UPoint(width, height);
}

void UScheme::drawMenuItem(UMenuItem& item, UDrawDevice* device, const URect& rect, int32_t flags)
{
    const bool highlighted = (flags & kMenuSelected) && !(flags & kMenuDisabled);
    device->setBrush(brushes_[highlighted ? kSelect : kMenuBack]);
    device->fillRect(rect);
    if (item.isSeparator())
    {
        const int32_t middle = rect.top + rect.getHeight() / 2;
        device->setPen(UPen(UColor::named(UColor::kGray50)));
        device->moveTo(UPoint(rect.left, middle));
        device->lineTo(UPoint(rect.right - 1, middle));
        return;
    }
    URect text = rect;
    text.inset(2);
    UFont font = fonts_[kLabelFont];
    if (highlighted)
        font.setColor(UColor::named(UColor::kWhite));
    else if (flags & kMenuGreyed)
        font.setColor(UColor::named(UColor::kGray50));
    if (flags & kMenuDefault)
        font.setStyle(UFont::kBold);
    if (UBitmap* icon = item.getIcon())
    {
        const int32_t width = icon->getWidth();
        const int32_t height = icon->getHeight();
        if (highlighted)
        {
            const URect box(rect.left, rect.top, rect.left + width + 4, rect.bottom);
            device->setBrush(brushes_[kMenuBack]);
            device->fillRect(box);
            edgePair(device, box, kFrameTop, kFrameBottom, false, 0);
        }
        icon->draw(device, URect(0, 0, width, height), URect(text.left, text.top, text.left + width, text.top + height),
                   UBitmap::kCopy);
        text.left += std::max(width, 14) + 2;
    }
    else
    {
        if (flags & kMenuChecked)
        {
            URect box(rect.left, rect.top, rect.left + 14, rect.bottom);
            box.offset(0, 2);
            drawFrameControl(device, box, DFC_MENU, DFCS_MENUCHECK);
        }
        text.left += 14;
    }
    device->setFont(font);
    device->drawStringInRect(item.getTitle(), text, UDrawDevice::kAlignLeft, 0);
    if (!item.hasSubmenu() && *item.getKeyText())
        device->drawStringInRect(item.getKeyText(), text, UDrawDevice::kAlignRight, 0);
}

void UScheme::setColor(int32_t index, const UColor& color)
{
    pens_[size_t(index)].color = color;
    brushes_[size_t(index)].color = color;
}

bool UScheme::setSystemColors()
{
    for (int32_t i = 0; i < kColorCount; ++i)
    {
        const ColorEntry& entry = colorTable[i];
        UColor color = UColor::named(entry.fixedColor);
        if (entry.systemColor != kFixed)
            color.setEncoded(GetSysColor(entry.systemColor) & 0xFFFFFF);
        setColor(i, color);
    }
    return true;
}

void UScheme::setFontFace(int32_t index, int16_t charsetAndPitch, const char* face)
{
    const std::string copy = face ? face : "";
    faces_[size_t(index)] = copy.c_str();
    const UFont old = fonts_[size_t(index)];
    UFont font(charsetAndPitch, faces_[size_t(index)].text(), old.getSize(), old.getStyle(), old.getBackgroundMode(),
               old.getScale());
    font.setColor(old.getColor());
    fonts_[size_t(index)] = font;
}

bool UScheme::setSystemFonts()
{
    const bool japanese = UController::getLanguage() == 3;
    for (int32_t i = 0; i < kFontCount; ++i)
    {
        const FontEntry& entry = fontTable[i];
        UFont& font = fonts_[size_t(i)];
        font.setColor(UColor::named(UColor::kBlack));
        font.setSize(entry.size);
        font.setStyle(i == kDataFont && japanese ? int16_t(0) : entry.style);
        setFontFace(i, entry.pitchAndFamily, entry.face);
    }
    metrics_[kScrollBarWidth] = GetSystemMetrics(SM_CXHSCROLL);
    return true;
}

void UScheme::getCustomColor(const char* name, int32_t defaultIndex, UColor& out)
{
    if (!findCustomColor(name, out))
        out = UColor::named(defaultIndex);
}

void UScheme::setCustomColor(const char* name, const UColor& color)
{
    for (UCustomColorEntry& entry : customColors_)
        if (std::strcmp(entry.name.text(), name ? name : "") == 0)
        {
            entry.color = color;
            return;
        }
    customColors_.emplace_back(name ? name : "", color);
}

void UScheme::drawBevel(UDrawDevice* device, const URect& rect, bool raised)
{
    const int32_t r = rect.right - 1;
    const int32_t b = rect.bottom - 1;
    line(device, raised ? kFrameTop : kFrameBottom,
         {UPoint(rect.left, b), UPoint(rect.left, rect.top), UPoint(r - 1, rect.top)});
    line(device, raised ? kFrameBottom : kFrameTop, {UPoint(rect.left + 1, b), UPoint(r, b), UPoint(r, rect.top)});
}

void UScheme::drawCross(UDrawDevice* device, const URect& rect, const UColor& color)
{
    UPen pen(color);
    pen.width = 2;
    device->setPen(pen);
    int32_t side = std::min(rect.getWidth(), rect.getHeight());
    const int32_t left = rect.left + (rect.getWidth() - side) / 2;
    const int32_t top = rect.top + (rect.getHeight() - side) / 2;
    side &= ~1;
    device->moveTo(UPoint(left, top));
    device->lineTo(UPoint(left + side, top + side));
    device->moveTo(UPoint(left + side, top));
    device->lineTo(UPoint(left, top + side));
}

void UScheme::drawFrameControl(UDrawDevice* device, const URect& rect, uint32_t type, uint32_t state)
{
    const int32_t width = rect.getWidth();
    const int32_t height = rect.getHeight();
    if (width <= 0 || height <= 0)
        return;
    auto* bitmap = new (std::nothrow) UBitmap(UPoint(width, height));
    if (!bitmap)
        return;
    if (HBITMAP handle = bitmap->getHandle())
    {
        HDC dc = platform::createImageDC(&handle->image);
        RECT area{0, 0, width, height};
        DrawFrameControl(dc, &area, type, state);
        DeleteDC(dc);
        bitmap->setTransparentColor(UColor::named(UColor::kWhite));
        bitmap->draw(device, URect(0, 0, width, height), rect, UBitmap::kTransparent);
    }
    bitmap->release();
}

bool UScheme::loadFromDescription(UIDescriptionEntry* schemeSection)
{
    loaded_ = true;
    if (!schemeSection)
        return true;
    for (int32_t i = 0; i < schemeSection->countChildren(); ++i)
    {
        UIDescriptionEntry* entry = schemeSection->getChild(i);
        switch (entry->kind())
        {
            case UIDescriptionEntry::kColor:
            {
                const UColor& color = static_cast<UIColorEntry*>(entry)->color;
                const int32_t index = colorIndex(entry->getName());
                if (index >= 0)
                    setColor(index, color);
                else
                    setCustomColor(entry->getName(), color);
                break;
            }
            case UIDescriptionEntry::kSize:
            {
                const int32_t index = metricIndex(entry->getName());
                if (index >= 0)
                    metrics_[size_t(index)] = static_cast<UIMetricEntry*>(entry)->value;
                break;
            }
            case UIDescriptionEntry::kFont:
            {
                const int32_t index = fontIndex(entry->getName());
                auto* fontEntry = static_cast<UIFontEntry*>(entry);
                UFont font;
                if (index < 0 || !(fontEntry->readFont(font) || fontEntry->readFontResource(font)))
                    break;
                UFont& target = fonts_[size_t(index)];
                target.setSize(font.getSize());
                target.setStyle(font.getStyle());
                target.setBackgroundMode(font.getBackgroundMode());
                target.setScale(font.getScale());
                target.setColor(font.getColor());
                setFontFace(index, font.getCharsetAndPitch(), font.getFaceName());
                break;
            }
            case UIDescriptionEntry::kCursor:
            {
                const int32_t index = UCursor::indexOfName(entry->getName());
                UCursor* cursor = static_cast<UICursorEntry*>(entry)->cursor;
                if (index >= 0 && cursor)
                    UCursor::replaceStandard(index, cursor);
                break;
            }
            default:
                break;
        }
    }
    return true;
}

bool UScheme::applySkinColors(UColorTheme& theme)
{
    loaded_ = true;
    constexpr const char prefix[] = "scheme.";
    for (int32_t i = 0; i < theme.count(); ++i)
    {
        const char* name = theme.nameAt(i);
        if (std::strncmp(name, prefix, sizeof(prefix) - 1) != 0)
            continue;
        const int32_t index = colorIndex(name + sizeof(prefix) - 1);
        if (index >= 0)
            setColor(index, theme.colorAt(i));
    }
    return true;
}

bool UScheme::resetToSystem()
{
    loaded_ = false;
    customColors_.clear();
    setSystemColors();
    setSystemFonts();
    return true;
}

int32_t UScheme::colorIndex(const char* name)
{
    return indexIn(colorTable, name);
}

int32_t UScheme::fontIndex(const char* name)
{
    return indexIn(fontTable, name);
}

int32_t UScheme::metricIndex(const char* name)
{
    return indexIn(metricTable, name);
}

const char* UScheme::colorName(int32_t index)
{
    return colorTable[index].name;
}

const char* UScheme::fontName(int32_t index)
{
    return fontTable[index].name;
}

const char* UScheme::metricName(int32_t index)
{
    return metricTable[index].name;
}

bool UGrayScheme::setSystemColors()
{
    for (int32_t i = 0; i < kColorCount; ++i)
        setColor(i, UColor::named(colorTable[i].grayColor));
    return true;
}
