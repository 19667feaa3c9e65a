// Captions: their layout inside the frame, and the painter that serves both the caption strips of the frames the
// layer draws and DrawCaption.

#include "platform/window/mdi/caption.h"

#include "platform/window/controls/control_paint.h"
#include "platform/window/icon.h"
#include "platform/window/mdi/non_client.h"
#include "platform/window/system.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <string>

namespace platform::mdi
{

using controls::paintOn;
using controls::systemColor;

namespace
{

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLongPtr(window, GWL_STYLE));
}

DWORD exStyleOf(HWND window)
{
    return DWORD(GetWindowLongPtr(window, GWL_EXSTYLE));
}

std::string titleOf(HWND window)
{
    const int length = GetWindowTextLength(window);
    std::string text(size_t(std::max(0, length)) + 1, '\0');
    text.resize(size_t(GetWindowText(window, text.data(), int(text.size()))));
    return text;
}

// The window's own small or large icon, else its class icon.
const QImage* iconOf(HWND window)
{
    for (const WPARAM kind : {ICON_SMALL, ICON_BIG})
        if (const QImage* image = iconImage(reinterpret_cast<HICON>(SendMessage(window, WM_GETICON, kind, 0))))
            return image;
    return iconImage(reinterpret_cast<HICON>(GetClassLongPtr(window, GCLP_HICON)));
}

// A window without an icon shows a small plain window: a frame with a caption band.
void paintPlainWindow(QPainter& painter, const QRect& square)
{
    const QRect picture = square.adjusted(2, 3, -2, -3);
    painter.fillRect(picture, systemColor(COLOR_WINDOW));
    painter.fillRect(QRect(picture.topLeft(), QSize(picture.width(), 3)), systemColor(COLOR_ACTIVECAPTION));
    painter.setPen(systemColor(COLOR_WINDOWFRAME));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.adjusted(0, 0, -1, -1));
}

QFont captionFont(bool small)
{
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(small ? 9 : 11);
    return font;
}

void paintGlyph(QPainter& painter, const QRect& face, CaptionButton button, bool restore, const QColor& color)
{
    // Glyphs sit in a square centred on the face, scaled to it.
    const int size = std::max(4, std::min(face.width(), face.height()) - 6);
    const QRect box(face.center().x() - size / 2, face.center().y() - size / 2, size, size);
    painter.setPen(QPen(color, 1));
    painter.setBrush(Qt::NoBrush);
    switch (button)
    {
        case CaptionButton::Minimize:
            if (restore)
                break;
            painter.fillRect(QRect(box.left() + 1, box.bottom() - 1, size - 3, 2), color);
            return;
        case CaptionButton::Maximize:
            if (restore)
                break;
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.fillRect(QRect(box.left(), box.top() + 1, size, 1), color);
            return;
        case CaptionButton::Close:
            painter.setPen(QPen(color, 2));
            painter.drawLine(box.topLeft() + QPoint(1, 1), box.bottomRight() - QPoint(1, 1));
            painter.drawLine(box.topRight() + QPoint(-1, 1), box.bottomLeft() + QPoint(1, -1));
            return;
        case CaptionButton::None:
            return;
    }
    // Restore: two overlapping windows.
    const int inner = size * 2 / 3;
    const QRect back(box.right() - inner + 1, box.top(), inner, inner);
    const QRect front(box.left(), box.bottom() - inner + 1, inner, inner);
    painter.drawRect(back.adjusted(0, 0, -1, -1));
    painter.fillRect(front, systemColor(COLOR_BTNFACE));
    painter.drawRect(front.adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(front.left(), front.top() + 1, front.width(), 1), color);
}

void paintButton(HDC dc, HWND window, const CaptionLayout& layout, CaptionButton button, bool pressed)
{
    const bool restore = (button == CaptionButton::Maximize && IsZoomed(window)) ||
                         (button == CaptionButton::Minimize && IsIconic(window));
    paintButtonFace(dc, layout.rectOf(button), button, restore, pressed, buttonEnabled(window, button));
}

} // namespace

void paintButtonFace(HDC dc, const QRect& face, CaptionButton button, bool restore, bool pressed, bool enabled)
{
    if (face.isEmpty())
        return;
    RECT edge = controls::toRECT(face);
    FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const QColor color = systemColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    paintOn(dc, [&](QPainter& painter)
            { paintGlyph(painter, pressed ? face.translated(1, 1) : face, button, restore, color); });
}

void paintWindowIcon(HDC dc, const QRect& square, HWND window)
{
    const QImage* icon = iconOf(window);
    paintOn(dc,
            [&](QPainter& painter)
            {
                if (icon == nullptr)
                {
                    paintPlainWindow(painter, square);
                    return;
                }
                const int size = std::max(1, std::min(GetSystemMetrics(SM_CXSMICON), square.height() - 2));
                const QRect target(square.center().x() - size / 2 + 1, square.center().y() - size / 2 + 1, size, size);
                painter.drawImage(target, *icon);
            });
}

CaptionButton CaptionLayout::buttonAt(QPoint windowPoint) const
{
    for (const CaptionButton button : {CaptionButton::Minimize, CaptionButton::Maximize, CaptionButton::Close})
        if (rectOf(button).contains(windowPoint))
            return button;
    return CaptionButton::None;
}

QRect CaptionLayout::rectOf(CaptionButton button) const
{
    switch (button)
    {
        case CaptionButton::Minimize:
            return minimize;
        case CaptionButton::Maximize:
            return maximize;
        case CaptionButton::Close:
            return close;
        case CaptionButton::None:
            break;
    }
    return QRect();
}

CaptionLayout captionLayout(HWND window)
{
    CaptionLayout layout;
    RECT rect;
    const DWORD exStyle = exStyleOf(window);
    // The layer draws the captions of MDI children; top-level windows are the host's window manager's.
    if (!(exStyle & WS_EX_MDICHILD) || !GetWindowRect(window, &rect))
        return layout;
    const DWORD style = styleOf(window);
    const detail::FrameInsets insets = detail::frameInsets(style, exStyle, GetMenu(window) != nullptr);
    if (insets.caption <= 0)
        return layout;
    const int width = int(rect.right - rect.left) - 2 * insets.border;
    if (width <= 0)
        return layout;
    layout.small = (exStyle & WS_EX_TOOLWINDOW) != 0;
    layout.caption = QRect(insets.border, insets.border, width, insets.caption);
    if (!(style & WS_SYSMENU))
        return layout;
    const QRect& caption = layout.caption;
    if (!layout.small)
        layout.icon = QRect(caption.topLeft(), QSize(caption.height(), caption.height()));
    const int buttonWidth = GetSystemMetrics(layout.small ? SM_CXSMSIZE : SM_CXSIZE) - 2;
    const int buttonHeight = caption.height() - 4;
    const int top = caption.top() + 2;
    int x = caption.left() + caption.width() - 2 - buttonWidth;
    layout.close = QRect(x, top, buttonWidth, buttonHeight);
    if (!layout.small && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
    {
        x -= 2 + buttonWidth;
        layout.maximize = QRect(x, top, buttonWidth, buttonHeight);
        layout.minimize = QRect(x - buttonWidth, top, buttonWidth, buttonHeight);
    }
    // Buttons that would cover the icon are left out, the leftmost first.
    const int iconRight = layout.icon.isEmpty() ? caption.left() : layout.icon.left() + layout.icon.width();
    for (QRect* button : {&layout.minimize, &layout.maximize, &layout.close})
        if (!button->isEmpty() && button->left() < iconRight)
            *button = QRect();
    return layout;
}

bool buttonEnabled(HWND window, CaptionButton button)
{
    switch (button)
    {
        case CaptionButton::Minimize:
            return (styleOf(window) & WS_MINIMIZEBOX) != 0;
        case CaptionButton::Maximize:
            return (styleOf(window) & WS_MAXIMIZEBOX) != 0;
        case CaptionButton::Close:
            return !(GetClassLongPtr(window, GCL_STYLE) & CS_NOCLOSE);
        case CaptionButton::None:
            break;
    }
    return false;
}

WPARAM buttonCommand(HWND window, CaptionButton button)
{
    switch (button)
    {
        case CaptionButton::Minimize:
            return IsIconic(window) ? SC_RESTORE : SC_MINIMIZE;
        case CaptionButton::Maximize:
            return IsZoomed(window) ? SC_RESTORE : SC_MAXIMIZE;
        case CaptionButton::Close:
            return SC_CLOSE;
        case CaptionButton::None:
            break;
    }
    return 0;
}

void paintCaption(HDC dc, const QRect& rect, HWND window, UINT flags, int reserved)
{
    if (rect.isEmpty())
        return;
    const bool active = flags & DC_ACTIVE;
    const bool small = flags & DC_SMALLCAP;
    const QColor left = systemColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const QColor right = (flags & DC_GRADIENT)
                             ? systemColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION)
                             : left;
    const QColor textColor = systemColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
    const std::string title = (flags & DC_TEXT) ? titleOf(window) : std::string();
    paintOn(dc,
            [&](QPainter& painter)
            {
                QLinearGradient gradient(rect.topLeft(), rect.topRight());
                gradient.setColorAt(0, left);
                gradient.setColorAt(1, right);
                painter.fillRect(rect, gradient);
                int x = rect.left() + 2;
                if ((flags & DC_ICON) && !small)
                    x = rect.left() + rect.height() + 1;
                if (title.empty())
                    return;
                const QRect textRect(x, rect.top(), rect.left() + rect.width() - reserved - 2 - x, rect.height());
                if (textRect.width() <= 0)
                    return;
                const QFont font = captionFont(small);
                const QString text =
                    QFontMetrics(font).elidedText(QString::fromStdString(title), Qt::ElideRight, textRect.width());
                painter.setFont(font);
                painter.setPen(textColor);
                painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            });
    if ((flags & DC_ICON) && !small)
        paintWindowIcon(dc, QRect(rect.topLeft(), QSize(rect.height(), rect.height())), window);
}

void paintCaptionStrip(HWND window, CaptionButton pressed)
{
    const CaptionLayout layout = captionLayout(window);
    if (layout.caption.isEmpty())
        return;
    const detail::Window* record = detail::find(window);
    if (record == nullptr)
        return;
    HDC dc = GetWindowDC(window);
    if (dc == nullptr)
        return;
    UINT flags = DC_TEXT | DC_GRADIENT;
    if (record->ncActive)
        flags |= DC_ACTIVE;
    if (layout.small)
        flags |= DC_SMALLCAP;
    if (!layout.icon.isEmpty())
        flags |= DC_ICON;
    int firstButton = layout.caption.left() + layout.caption.width();
    for (const QRect& button : {layout.minimize, layout.maximize, layout.close})
        if (!button.isEmpty())
            firstButton = std::min(firstButton, button.left());
    paintCaption(dc, layout.caption, window, flags, layout.caption.left() + layout.caption.width() - firstButton);
    for (const CaptionButton button : {CaptionButton::Minimize, CaptionButton::Maximize, CaptionButton::Close})
        paintButton(dc, window, layout, button, button == pressed);
    ReleaseDC(window, dc);
}

} // namespace platform::mdi

BOOL DrawCaption(HWND window, HDC dc, const RECT* rect, UINT flags)
{
    if (rect == nullptr || dc == nullptr || !IsWindow(window))
        return FALSE;
    platform::mdi::paintCaption(dc, platform::controls::toQRect(*rect), window, flags);
    return TRUE;
}
