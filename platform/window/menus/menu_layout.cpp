// Laying out and drawing popups and menu bars.

#include "platform/window/menus/menu_layout.h"

#include "platform/window/api.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/paint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace platform::menus
{

namespace
{

using controls::ArrowDirection;
using controls::drawArrow;
using controls::paintOn;
using controls::toRECT;

QColor color(int index)
{
    return controls::systemColor(index);
}

QFont entryFont(const Item& item)
{
    QFont font = menuFont()->font;
    if (item.state & MFS_DEFAULT)
        font.setBold(true);
    return font;
}

QSize screenSize()
{
    return QSize(std::max(1, GetSystemMetrics(SM_CXSCREEN)), std::max(1, GetSystemMetrics(SM_CYSCREEN)));
}

// Asks the owner for the size of an owner-drawn entry or picture; the answer is kept between 1 pixel and the
// screen's size, so a careless answer can neither hide an entry nor make a popup of absurd size.
QSize measure(HWND owner, const Item& item, int defaultHeight)
{
    MEASUREITEMSTRUCT request;
    request.CtlType = ODT_MENU;
    request.itemID = item.id;
    request.itemHeight = UINT(defaultHeight);
    request.itemData = item.data;
    if (owner != nullptr)
        SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&request));
    const QSize screen = screenSize();
    const auto clamp = [](UINT value, int limit) { return int(std::clamp<int64_t>(int32_t(value), 1, limit)); };
    return QSize(clamp(request.itemWidth, screen.width()), clamp(request.itemHeight, screen.height()));
}

// Cuts the label (and, when even that is not enough, the key text) so that the entry fits `room` pixels.
void fitText(MenuText& text, const QFontMetrics& fm, int room, int gap)
{
    int label = fm.horizontalAdvance(text.label);
    int key = text.key.isEmpty() ? 0 : fm.horizontalAdvance(text.key);
    if (label + (key > 0 ? gap + key : 0) <= room)
        return;
    if (key > room / 2)
    {
        text.key = fm.elidedText(text.key, Qt::ElideRight, room / 2);
        key = fm.horizontalAdvance(text.key);
    }
    const QString cut = fm.elidedText(text.label, Qt::ElideRight, std::max(0, room - (key > 0 ? gap + key : 0)));
    if (cut != text.label)
    {
        // The ellipsis replaces the end of the label; an access letter in the cut part is no longer shown.
        if (text.mnemonicIndex >= cut.size() - 1)
            text.mnemonicIndex = -1;
        text.label = cut;
    }
}

void drawLabel(QPainter& painter, const QRect& rect, const MenuText& text, const QFont& font, const QColor& ink,
               Qt::Alignment alignment)
{
    painter.setFont(font);
    painter.setPen(ink);
    const QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(text.label);
    const int left = alignment & Qt::AlignHCenter ? rect.left() + (rect.width() - width) / 2 : rect.left();
    const int baseline = rect.top() + (rect.height() - fm.height()) / 2 + fm.ascent();
    painter.drawText(QPoint(left, baseline), text.label);
    if (text.mnemonicIndex >= 0)
    {
        const int x = left + fm.horizontalAdvance(text.label.left(text.mnemonicIndex));
        const int w = fm.horizontalAdvance(text.label.mid(text.mnemonicIndex, 1));
        painter.fillRect(QRect(x, baseline + 1, std::max(1, w), 1), ink);
    }
}

// A one-pixel frame, one colour on the top and left, the other on the bottom and right.
void drawFrame(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

void drawCheck(QPainter& painter, const QRect& column, bool radio, const QColor& ink)
{
    const QPoint c = column.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (radio)
    {
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(c, 3, 3);
    }
    else
    {
        QPen pen(ink);
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawPolyline(
            QPolygon({QPoint(c.x() - 4, c.y()), QPoint(c.x() - 1, c.y() + 3), QPoint(c.x() + 4, c.y() - 3)}));
    }
    painter.restore();
}

UINT drawState(const Item& item, bool selected)
{
    UINT state = 0;
    if (selected)
        state |= ODS_SELECTED;
    if (item.state & MF_GRAYED)
        state |= ODS_GRAYED;
    if (item.state & MF_DISABLED)
        state |= ODS_DISABLED;
    if (item.state & MF_CHECKED)
        state |= ODS_CHECKED;
    if (item.state & MFS_DEFAULT)
        state |= ODS_DEFAULT;
    return state;
}

void sendDraw(HWND owner, HMENU menu, HDC dc, const Item& item, const QRect& rect, bool selected)
{
    if (owner == nullptr)
        return;
    DRAWITEMSTRUCT request;
    request.CtlType = ODT_MENU;
    request.itemID = item.id;
    request.itemAction = ODA_DRAWENTIRE;
    request.itemState = drawState(item, selected);
    request.hwndItem = reinterpret_cast<HWND>(menu);
    request.hDC = dc;
    request.rcItem = toRECT(rect);
    request.itemData = item.data;
    SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&request));
}

// Shows the picture instead of a check mark: always without a check, and with one only when the menu does not
// share the column between them.
bool showsPicture(const Menu& menu, const Item& item)
{
    return item.callbackBitmap() && (!(item.state & MFS_CHECKED) || !(menu.style & MNS_CHECKORBMP));
}

} // namespace

HFONT menuFontHandle();

Metrics metrics()
{
    Metrics m;
    const MenuFontMetrics font = menuFontMetrics();
    const int row = GetSystemMetrics(SM_CYMENU);
    // A text row is as tall as the callers reckon it when they place column breaks themselves.
    const int text = font.internalLeading == 0 && font.externalLeading == 0
                         ? font.height + 3
                         : font.height + font.internalLeading + font.externalLeading + 1;
    m.itemHeight = std::max(row, text);
    m.separatorHeight = std::max(1, row / 2);
    m.border = 3;
    m.checkWidth = GetSystemMetrics(SM_CXMENUCHECK) + 6;
    m.arrowWidth = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    m.gap = 16;
    m.scrollHeight = std::max(8, row / 2 + 2);
    m.barRowHeight = row;
    m.barPadding = 7;
    return m;
}

QRect PopupLayout::clientRect(size_t index, int scroll) const
{
    return items[index].rect.translated(0, viewTop - scroll);
}

int PopupLayout::hitTest(QPoint client, int scroll) const
{
    if (!QRect(QPoint(0, 0), size).contains(client))
        return -1;
    if (scrolls && client.y() < viewTop)
        return client.y() >= viewTop - metrics().scrollHeight ? hitScrollUp : -1;
    if (scrolls && client.y() >= viewBottom)
        return client.y() < viewBottom + metrics().scrollHeight ? hitScrollDown : -1;
    if (client.y() < viewTop || client.y() >= viewBottom)
        return -1;
    const QPoint content(client.x(), client.y() - viewTop + scroll);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].rect.contains(content))
            return int(i);
    return -1;
}

PopupLayout layoutPopup(const Menu& menu, HWND owner, const QRect& workArea)
{
    const Metrics m = metrics();
    PopupLayout layout;
    layout.items.resize(menu.items.size());

    // First the sizes every entry asks for, and the width of the check and picture column they share.
    std::vector<QSize> sizes(menu.items.size());
    std::vector<QSize> pictures(menu.items.size());
    int checkColumn = m.checkWidth;
    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        const Item& item = menu.items[i];
        if (item.ownerDrawn())
            sizes[i] = measure(owner, item, m.itemHeight);
        else if (item.callbackBitmap())
        {
            pictures[i] = measure(owner, item, m.itemHeight);
            checkColumn = std::max(checkColumn, pictures[i].width() + 6);
        }
    }
    layout.checkColumn = checkColumn;

    const int room = std::max(1, workArea.width() - 2 * m.border);
    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        const Item& item = menu.items[i];
        EntryBox& box = layout.items[i];
        if (item.ownerDrawn())
        {
            sizes[i].setWidth(std::min(sizes[i].width(), room));
            continue;
        }
        if (item.separator())
        {
            sizes[i] = QSize(0, m.separatorHeight);
            continue;
        }
        box.text = MenuText::parse(item.text);
        const QFontMetrics fm(entryFont(item));
        fitText(box.text, fm, room - checkColumn - m.arrowWidth, m.gap);
        const int key = box.text.key.isEmpty() ? 0 : m.gap + fm.horizontalAdvance(box.text.key);
        const int width = checkColumn + fm.horizontalAdvance(box.text.label) + key + m.arrowWidth;
        sizes[i] = QSize(std::min(width, room), std::max(m.itemHeight, pictures[i].height() + 2));
        if (!pictures[i].isEmpty())
            box.picture =
                QRect(QPoint((checkColumn - pictures[i].width()) / 2, (sizes[i].height() - pictures[i].height()) / 2),
                      pictures[i]);
    }

    // Then the columns: an entry with a break starts a new one at the top.
    int x = m.border;
    int y = 0;
    int columnWidth = 0;
    size_t columnStart = 0;
    const auto closeColumn = [&](size_t end)
    {
        for (size_t j = columnStart; j < end; ++j)
            layout.items[j].rect.setWidth(columnWidth);
        x += columnWidth;
    };
    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        const Item& item = menu.items[i];
        if (i > 0 && (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK)))
        {
            closeColumn(i);
            if (item.type & MFT_MENUBARBREAK)
            {
                layout.columnBreaks.push_back(x);
                x += 2;
            }
            columnStart = i;
            columnWidth = 0;
            y = 0;
        }
        layout.items[i].rect = QRect(x, y, sizes[i].width(), sizes[i].height());
        y += sizes[i].height();
        columnWidth = std::max(columnWidth, sizes[i].width());
        layout.contentHeight = std::max(layout.contentHeight, y);
    }
    if (menu.items.empty())
        columnWidth = m.itemHeight;
    closeColumn(menu.items.size());

    int height = layout.contentHeight + 2 * m.border;
    int limit = std::max(2 * (m.border + m.scrollHeight) + m.itemHeight, workArea.height());
    if (menu.maxHeight > 0)
        limit = std::min<int>(limit, int(std::max(menu.maxHeight, UINT(2 * (m.border + m.scrollHeight) + 1))));
    layout.scrolls = height > limit;
    if (layout.scrolls)
        height = limit;
    layout.viewTop = m.border + (layout.scrolls ? m.scrollHeight : 0);
    layout.viewBottom = height - m.border - (layout.scrolls ? m.scrollHeight : 0);
    layout.size = QSize(x + m.border, height);
    return layout;
}

void paintPopup(HDC dc, const Menu& menu, const PopupLayout& layout, int highlight, int scroll, HWND owner)
{
    const Metrics m = metrics();
    const QRect whole(QPoint(0, 0), layout.size);
    const BrushObject* custom = resolveBrush(menu.background);
    const QColor background = custom != nullptr ? toQColor(custom->color) : color(COLOR_MENU);
    const QRect view(0, layout.viewTop, layout.size.width(), layout.viewBottom - layout.viewTop);

    paintOn(dc,
            [&](QPainter& painter)
            {
                painter.fillRect(whole, background);
                // A raised frame: light on the top and left, dark on the bottom and right.
                const QRect outer = whole.adjusted(0, 0, -1, -1);
                drawFrame(painter, outer, color(COLOR_3DLIGHT), color(COLOR_3DDKSHADOW));
                drawFrame(painter, outer.adjusted(1, 1, -1, -1), color(COLOR_BTNHIGHLIGHT), color(COLOR_BTNSHADOW));

                painter.setClipRect(view, Qt::IntersectClip);
                for (const int x : layout.columnBreaks)
                {
                    painter.setPen(color(COLOR_BTNSHADOW));
                    painter.drawLine(x, view.top(), x, view.bottom());
                    painter.setPen(color(COLOR_BTNHIGHLIGHT));
                    painter.drawLine(x + 1, view.top(), x + 1, view.bottom());
                }
                for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i)
                {
                    const Item& item = menu.items[i];
                    const QRect rect = layout.clientRect(i, scroll);
                    if (item.ownerDrawn() || !rect.intersects(view))
                        continue;
                    if (item.separator())
                    {
                        const int y = rect.center().y();
                        painter.setPen(color(COLOR_BTNSHADOW));
                        painter.drawLine(rect.left() + 1, y, rect.right() - 1, y);
                        painter.setPen(color(COLOR_BTNHIGHLIGHT));
                        painter.drawLine(rect.left() + 1, y + 1, rect.right() - 1, y + 1);
                        continue;
                    }
                    const bool selected = int(i) == highlight;
                    if (selected)
                        painter.fillRect(rect, color(COLOR_HIGHLIGHT));
                    const QColor ink = item.disabled() ? color(COLOR_GRAYTEXT)
                                                       : color(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
                    const EntryBox& box = layout.items[i];
                    const QRect column(rect.left(), rect.top(), layout.checkColumn, rect.height());
                    if (item.state & MFS_CHECKED)
                    {
                        if (!showsPicture(menu, item))
                            drawCheck(painter, column, (item.type & MFT_RADIOCHECK) != 0, ink);
                        else
                        {
                            // A checked entry that shows its picture gets a sunken frame around it.
                            const QRect around = box.picture.translated(rect.topLeft()).adjusted(-2, -2, 1, 1);
                            drawFrame(painter, around, color(COLOR_BTNSHADOW), color(COLOR_BTNHIGHLIGHT));
                        }
                    }
                    const QRect text(rect.left() + layout.checkColumn, rect.top(),
                                     rect.width() - layout.checkColumn - m.arrowWidth, rect.height());
                    const QFont font = entryFont(item);
                    drawLabel(painter, text, box.text, font, ink, Qt::AlignLeft);
                    if (!box.text.key.isEmpty())
                    {
                        const QFontMetrics fm(font);
                        const int keyWidth = fm.horizontalAdvance(box.text.key);
                        painter.drawText(QPoint(text.right() + 1 - keyWidth,
                                                text.top() + (text.height() - fm.height()) / 2 + fm.ascent()),
                                         box.text.key);
                    }
                    if (item.submenu != nullptr)
                        drawArrow(painter,
                                  QRect(rect.right() + 1 - m.arrowWidth, rect.top(), m.arrowWidth, rect.height()),
                                  ArrowDirection::Right, ink);
                }
                for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i)
                    if (menu.items[i].ownerDrawn())
                        painter.fillRect(layout.clientRect(i, scroll), background);
            });
    paintScrollStrips(dc, layout, scroll);

    // The owner draws its entries and pictures last, clipped to the visible content.
    const RECT clip = toRECT(view);
    for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i)
    {
        const Item& item = menu.items[i];
        const QRect rect = layout.clientRect(i, scroll);
        if (!rect.intersects(view) || !(item.ownerDrawn() || showsPicture(menu, item)))
            continue;
        IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
        if (item.ownerDrawn())
            sendDraw(owner, menu.handle, dc, item, rect, int(i) == highlight);
        else
            sendDraw(owner, menu.handle, dc, item, layout.items[i].picture.translated(rect.topLeft()),
                     int(i) == highlight);
        SelectClipRgn(dc, nullptr);
        // The owner may have destroyed the menu while drawing.
        if (find(menu.handle) != &menu)
            return;
    }
}

void paintScrollStrips(HDC dc, const PopupLayout& layout, int scroll)
{
    if (!layout.scrolls)
        return;
    const Metrics m = metrics();
    const int width = layout.size.width() - 2 * m.border;
    const QRect up(m.border, layout.viewTop - m.scrollHeight, width, m.scrollHeight);
    const QRect down(m.border, layout.viewBottom, width, m.scrollHeight);
    paintOn(dc,
            [&](QPainter& painter)
            {
                painter.fillRect(up, color(COLOR_MENU));
                painter.fillRect(down, color(COLOR_MENU));
                drawArrow(painter, up, ArrowDirection::Up, color(scroll > 0 ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
                drawArrow(painter, down, ArrowDirection::Down,
                          color(scroll < layout.maxScroll() ? COLOR_MENUTEXT : COLOR_GRAYTEXT));
            });
}

int BarLayout::hitTest(QPoint bar) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].rect.contains(bar))
            return int(i);
    return -1;
}

BarLayout layoutBar(const Menu& menu, HWND owner, int width)
{
    const Metrics m = metrics();
    BarLayout layout;
    layout.items.resize(menu.items.size());
    int x = 0;
    int row = 0;
    for (size_t i = 0; i < menu.items.size(); ++i)
    {
        const Item& item = menu.items[i];
        EntryBox& box = layout.items[i];
        int itemWidth;
        if (item.ownerDrawn())
            itemWidth = measure(owner, item, m.barRowHeight).width();
        else if (item.separator())
            itemWidth = 0;
        else
        {
            box.text = MenuText::parse(item.text);
            box.text.key.clear();
            const QFontMetrics fm(entryFont(item));
            fitText(box.text, fm, std::max(1, width - 2 * m.barPadding), m.gap);
            itemWidth = fm.horizontalAdvance(box.text.label) + 2 * m.barPadding;
        }
        if (x > 0 && (x + itemWidth > width || (item.type & (MFT_MENUBREAK | MFT_MENUBARBREAK))))
        {
            x = 0;
            ++row;
        }
        box.rect = QRect(x, row * m.barRowHeight, itemWidth, m.barRowHeight);
        x += itemWidth;
    }
    layout.rows = row + 1;
    layout.height = layout.rows * m.barRowHeight;
    // The entries from the first right-justified one on keep to the right end of their row.
    const auto justified = std::find_if(menu.items.begin(), menu.items.end(),
                                        [](const Item& item) { return (item.type & MFT_RIGHTJUSTIFY) != 0; });
    for (int r = 0; r < layout.rows && justified != menu.items.end(); ++r)
    {
        std::vector<EntryBox*> moving;
        int end = 0;
        for (size_t i = size_t(justified - menu.items.begin()); i < layout.items.size(); ++i)
            if (layout.items[i].rect.y() == r * m.barRowHeight)
            {
                moving.push_back(&layout.items[i]);
                end = std::max(end, layout.items[i].rect.x() + layout.items[i].rect.width());
            }
        for (EntryBox* box : moving)
            box->rect.translate(std::max(0, width - end), 0);
    }
    return layout;
}

void paintBar(HDC dc, QPoint origin, int width, const Menu& menu, const BarLayout& layout, int highlight, HWND owner)
{
    paintOn(dc,
            [&](QPainter& painter)
            {
                painter.fillRect(QRect(origin, QSize(width, layout.height)), color(COLOR_MENUBAR));
                for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i)
                {
                    const Item& item = menu.items[i];
                    if (item.ownerDrawn() || item.separator())
                        continue;
                    const QRect rect = layout.items[i].rect.translated(origin);
                    const bool selected = int(i) == highlight;
                    if (selected)
                        painter.fillRect(rect, color(COLOR_HIGHLIGHT));
                    const QColor ink = item.disabled() ? color(COLOR_GRAYTEXT)
                                                       : color(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
                    drawLabel(painter, rect, layout.items[i].text, entryFont(item), ink, Qt::AlignHCenter);
                }
            });
    for (size_t i = 0; i < menu.items.size() && i < layout.items.size(); ++i)
        if (menu.items[i].ownerDrawn())
        {
            sendDraw(owner, menu.handle, dc, menu.items[i], layout.items[i].rect.translated(origin),
                     int(i) == highlight);
            if (find(menu.handle) != &menu)
                return;
        }
}

} // namespace platform::menus

namespace platform
{

HFONT menuFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

MenuFontMetrics menuFontMetrics()
{
    const QFontMetrics fm(menuFont()->font);
    MenuFontMetrics result;
    result.height = fm.height();
    result.externalLeading = std::max(0, fm.leading());
    return result;
}

} // namespace platform
