#pragma once
// Laying out and drawing menus: the rows, columns and scroll strips of a popup, the rows of a menu bar, and how
// their entries are drawn. Owner-drawn entries and owner-drawn pictures are measured and drawn by the owner window
// through WM_MEASUREITEM and WM_DRAWITEM.

#include "platform/window/menus/menu_record.h"
#include "platform/window/menus/menu_text.h"

#include <QRect>
#include <vector>

namespace platform::menus
{

// The sizes the layer draws menus with.
struct Metrics
{
    int itemHeight = 0;      // a text entry
    int separatorHeight = 0; // a separator
    int border = 0;          // the frame of a popup
    int checkWidth = 0;      // the column of check marks and pictures, at least
    int arrowWidth = 0;      // the column of the popup arrow
    int gap = 0;             // between the label and the key text
    int scrollHeight = 0;    // the strip of a scroll arrow
    int barRowHeight = 0;    // one row of a menu bar
    int barPadding = 0;      // left and right of a bar entry's label
};
Metrics metrics();

// One entry as laid out: its rectangle (popup content or bar coordinates) and what it shows.
struct EntryBox
{
    QRect rect;
    MenuText text; // label cut with an ellipsis when it would not fit
    QRect picture; // an owner-drawn picture, relative to the entry; empty when none
};

struct PopupLayout
{
    QSize size;                    // the popup window
    std::vector<EntryBox> items;   // content coordinates: y counts from the top of the scrolled content
    std::vector<int> columnBreaks; // x of the lines between columns made by MFT_MENUBARBREAK
    int checkColumn = 0;           // width of the check and picture column
    int contentHeight = 0;
    bool scrolls = false;
    int viewTop = 0;    // client y where the content shows
    int viewBottom = 0; // client y where it ends

    int maxScroll() const { return std::max(0, contentHeight - (viewBottom - viewTop)); }
    // The entry's rectangle in client coordinates at a scroll offset.
    QRect clientRect(size_t index, int scroll) const;
    // The entry under a client point at a scroll offset, -1 when none; with scrolling, the strips answer -2 (up)
    // and -3 (down).
    int hitTest(QPoint client, int scroll) const;
};

constexpr int hitScrollUp = -2;
constexpr int hitScrollDown = -3;

// `workArea` bounds the popup: wider entries are cut, a taller popup scrolls.
PopupLayout layoutPopup(const Menu& menu, HWND owner, const QRect& workArea);
void paintPopup(HDC dc, const Menu& menu, const PopupLayout& layout, int highlight, int scroll, HWND owner);
void paintScrollStrips(HDC dc, const PopupLayout& layout, int scroll);

struct BarLayout
{
    std::vector<EntryBox> items; // bar coordinates
    int rows = 1;
    int height = 0;
    int hitTest(QPoint bar) const;
};

// A bar `width` pixels wide; entries that do not fit wrap into further rows.
BarLayout layoutBar(const Menu& menu, HWND owner, int width);
// Draws the bar with its top-left corner at `origin` of the context.
void paintBar(HDC dc, QPoint origin, int width, const Menu& menu, const BarLayout& layout, int highlight, HWND owner);

} // namespace platform::menus
