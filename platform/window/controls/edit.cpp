#include "platform/window/controls/edit.h"

#include "platform/window/api.h"
#include "platform/window/controls/control_paint.h"
#include "platform/window/controls/control_state.h"
#include "platform/window/controls/edit_text.h"
#include "platform/window/controls/scroll_bar.h"
#include "platform/window/host.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace platform
{

namespace
{

using controls::toQRect;
using controls::toRECT;

// The platform's limit on what the user may enter, until EM_LIMITTEXT changes it.
constexpr size_t defaultLimit = 32767;
constexpr int defaultMargin = 2;
constexpr int wheelLines = 3;

// A row of the laid-out text: [start, end) without the line break.
struct Line
{
    size_t start = 0;
    size_t end = 0;
};

struct Edit
{
    EditText text;
    HFONT fontHandle = nullptr;
    QFont font;
    std::unordered_map<char32_t, qreal> advances;
    qreal ascent = 0;
    int lineHeight = 1;
    qreal averageWidth = 1;
    int leftMargin = defaultMargin;
    int rightMargin = defaultMargin;
    size_t limit = defaultLimit;
    char32_t passwordChar = 0;
    bool focused = false;
    bool dragging = false;
    qreal scrollX = 0;
    size_t firstLine = 0;
    qreal goalX = -1; // where Up and Down aim, kept across vertical moves
    std::vector<Line> lines;
    qreal contentWidth = 0;
    bool layoutValid = false;
    SCROLLINFO shownBars[2];

    explicit Edit(bool multiLine) : text(multiLine) {}
};

controls::ControlStates<Edit>& edits()
{
    static controls::ControlStates<Edit> states;
    return states;
}

DWORD styleOf(HWND window)
{
    return DWORD(GetWindowLongPtr(window, GWL_STYLE));
}

bool multiLine(const Edit& e)
{
    return e.text.isMultiLine();
}

void setFont(Edit& e, HFONT handle)
{
    e.fontHandle = handle;
    e.font = controls::controlFont(handle);
    e.font.setKerning(false);
    const QFontMetricsF metrics(e.font);
    e.ascent = metrics.ascent();
    e.lineHeight = std::max(1, int(std::ceil(metrics.height())));
    e.averageWidth = std::max<qreal>(1, metrics.averageCharWidth());
    e.advances.clear();
    e.layoutValid = false;
}

qreal advance(Edit& e, char32_t c, qreal x)
{
    if (e.passwordChar != 0)
        c = e.passwordChar;
    if (c == U'\t')
    {
        const qreal stop = 8 * e.averageWidth;
        return (std::floor(x / stop) + 1) * stop - x;
    }
    const auto found = e.advances.find(c);
    if (found != e.advances.end())
        return found->second;
    const qreal width = QFontMetricsF(e.font).horizontalAdvance(QString::fromUcs4(&c, 1));
    e.advances.emplace(c, width);
    return width;
}

QRect formatRect(HWND window, const Edit& e)
{
    RECT client;
    GetClientRect(window, &client);
    QRect rect = toQRect(client);
    rect.setLeft(rect.left() + e.leftMargin);
    rect.setRight(rect.right() - e.rightMargin);
    return rect;
}

bool wraps(HWND window, const Edit& e)
{
    return multiLine(e) && !(styleOf(window) & ES_AUTOHSCROLL);
}

qreal widthOf(Edit& e, size_t from, size_t to)
{
    qreal x = 0;
    const std::u32string& text = e.text.text();
    for (size_t i = from; i < to; ++i)
        x += advance(e, text[i], x);
    return x;
}

// Breaks a paragraph into rows at word ends; a word longer than a row is broken between characters, and spaces may
// run past the right edge.
void wrapParagraph(Edit& e, size_t start, size_t end, qreal width)
{
    const std::u32string& text = e.text.text();
    size_t rowStart = start;
    size_t lastBreak = std::u32string::npos;
    qreal x = 0;
    for (size_t i = start; i < end; ++i)
    {
        const char32_t c = text[i];
        const qreal w = advance(e, c, x);
        if (c == U' ' || c == U'\t')
        {
            x += w;
            lastBreak = i + 1;
            continue;
        }
        if (x + w > width && i > rowStart)
        {
            const size_t breakAt = lastBreak != std::u32string::npos && lastBreak > rowStart ? lastBreak : i;
            e.lines.push_back({rowStart, breakAt});
            rowStart = breakAt;
            lastBreak = std::u32string::npos;
            x = widthOf(e, rowStart, i);
        }
        x += advance(e, c, x);
    }
    e.lines.push_back({rowStart, end});
}

void layout(HWND window, Edit& e)
{
    if (e.layoutValid)
        return;
    e.layoutValid = true;
    e.lines.clear();
    const std::u32string& text = e.text.text();
    if (!multiLine(e))
        e.lines.push_back({0, text.size()});
    else
    {
        const bool wrap = wraps(window, e);
        const qreal width = std::max(1, formatRect(window, e).width());
        size_t position = 0;
        while (true)
        {
            size_t end = text.find(U'\r', position);
            if (end == std::u32string::npos)
                end = text.size();
            if (wrap)
                wrapParagraph(e, position, end, width);
            else
                e.lines.push_back({position, end});
            if (end >= text.size())
                break;
            position = end + 2;
        }
    }
    e.contentWidth = 0;
    if (!wraps(window, e))
        for (const Line& line : e.lines)
            e.contentWidth = std::max(e.contentWidth, widthOf(e, line.start, line.end));
}

size_t lineOf(const Edit& e, size_t position)
{
    const auto after = std::upper_bound(e.lines.begin(), e.lines.end(), position,
                                        [](size_t p, const Line& line) { return p < line.start; });
    return after == e.lines.begin() ? 0 : size_t(after - e.lines.begin()) - 1;
}

// Left edge of a row, relative to the format rectangle's left, before scrolling.
qreal rowOffset(HWND window, Edit& e, const Line& line, int formatWidth)
{
    const DWORD align = styleOf(window) & (ES_CENTER | ES_RIGHT);
    if (align == ES_LEFT)
        return 0;
    const qreal room = formatWidth - widthOf(e, line.start, line.end);
    if (room <= 0)
        return 0;
    return align & ES_RIGHT ? room - 1 : std::floor(room / 2);
}

size_t positionAtX(Edit& e, const Line& line, qreal x)
{
    const std::u32string& text = e.text.text();
    qreal left = 0;
    for (size_t i = line.start; i < line.end; ++i)
    {
        const qreal w = advance(e, text[i], left);
        if (x < left + w / 2)
            return i;
        left += w;
    }
    return line.end;
}

int visibleLines(HWND window, const Edit& e)
{
    return std::max(1, formatRect(window, e).height() / e.lineHeight);
}

bool scrollsSideways(HWND window, const Edit& e)
{
    return !wraps(window, e) && (multiLine(e) || (styleOf(window) & ES_AUTOHSCROLL));
}

void setBar(HWND window, Edit& e, int bar, int maximum, int page, int position)
{
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = UINT(page);
    info.nPos = position;
    SCROLLINFO& shown = e.shownBars[bar];
    if (shown.fMask == info.fMask && shown.nMax == maximum && shown.nPage == info.nPage && shown.nPos == position)
        return;
    shown = info;
    SetScrollInfo(window, bar, &info, TRUE);
}

void clampScroll(HWND window, Edit& e)
{
    layout(window, e);
    const QRect format = formatRect(window, e);
    if (!scrollsSideways(window, e))
        e.scrollX = 0;
    else
        e.scrollX = std::clamp<qreal>(e.scrollX, 0, std::max<qreal>(0, e.contentWidth + 1 - format.width()));
    if (!multiLine(e))
        return;
    const size_t visible = size_t(visibleLines(window, e));
    const size_t lastFirst = e.lines.size() > visible ? e.lines.size() - visible : 0;
    e.firstLine = std::min(e.firstLine, lastFirst);
    const DWORD style = styleOf(window);
    if (style & WS_VSCROLL)
        setBar(window, e, SB_VERT, int(e.lines.size()) - 1, int(visible), int(e.firstLine));
    if ((style & WS_HSCROLL) && !wraps(window, e))
        setBar(window, e, SB_HORZ, int(std::ceil(e.contentWidth)), format.width(), int(e.scrollX));
}

void ensureCaretVisible(HWND window, Edit& e)
{
    layout(window, e);
    const QRect format = formatRect(window, e);
    const size_t row = lineOf(e, e.text.caret());
    const Line& line = e.lines[row];
    if (scrollsSideways(window, e))
    {
        const qreal x = rowOffset(window, e, line, format.width()) + widthOf(e, line.start, e.text.caret());
        const qreal jump = format.width() / 4;
        if (x < e.scrollX)
            e.scrollX = x - jump;
        else if (x >= e.scrollX + format.width())
            e.scrollX = x - format.width() + 1 + jump;
    }
    if (multiLine(e))
    {
        const size_t visible = size_t(visibleLines(window, e));
        if (row < e.firstLine)
            e.firstLine = row;
        else if (row >= e.firstLine + visible)
            e.firstLine = row - visible + 1;
    }
    clampScroll(window, e);
}

void invalidate(HWND window)
{
    InvalidateRect(window, nullptr, FALSE);
}

void notifyParent(HWND window, WORD code)
{
    HWND parent = GetParent(window);
    if (parent != nullptr && (styleOf(window) & WS_CHILD))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(window)), code), reinterpret_cast<LPARAM>(window));
}

// After the text changed: lay out again, bring the caret into view, repaint and tell the parent.
void changed(HWND window, Edit& e, bool notify = true)
{
    e.layoutValid = false;
    e.goalX = -1;
    ensureCaretVisible(window, e);
    invalidate(window);
    if (notify)
        notifyParent(window, EN_CHANGE);
}

size_t room(const Edit& e)
{
    const size_t kept = e.text.length() - (e.text.selectionEnd() - e.text.selectionStart());
    return e.limit > kept ? e.limit - kept : 0;
}

// Text from outside (the clipboard, EM_REPLACESEL) as the field takes it: a single-line field keeps the first line,
// a multi-line field gets CR LF line breaks, and what does not fit under the limit is cut off.
std::u32string fitted(HWND window, Edit& e, std::string_view utf8)
{
    std::u32string text = decodeUtf8(utf8, true);
    if (!multiLine(e))
        text = text.substr(0, text.find_first_of(U"\r\n"));
    else
        text = toCrLf(text);
    const size_t space = room(e);
    if (text.size() > space)
    {
        text.resize(space);
        if (!text.empty() && text.back() == U'\r')
            text.pop_back();
        notifyParent(window, EN_MAXTEXT);
    }
    return text;
}

void moveCaret(HWND window, Edit& e, size_t position, bool extend, bool keepGoal = false)
{
    e.text.select(extend ? e.text.anchor() : position, position);
    if (!keepGoal)
        e.goalX = -1;
    ensureCaretVisible(window, e);
    invalidate(window);
}

void verticalMove(HWND window, Edit& e, long rows, bool extend)
{
    layout(window, e);
    const QRect format = formatRect(window, e);
    const size_t row = lineOf(e, e.text.caret());
    const Line& line = e.lines[row];
    if (e.goalX < 0)
        e.goalX = rowOffset(window, e, line, format.width()) + widthOf(e, line.start, e.text.caret());
    const long target = std::clamp<long>(long(row) + rows, 0, long(e.lines.size()) - 1);
    const Line& to = e.lines[size_t(target)];
    moveCaret(window, e, positionAtX(e, to, e.goalX - rowOffset(window, e, to, format.width())), extend, true);
}

void keyDown(HWND window, Edit& e, WPARAM key)
{
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const EditText& t = e.text;
    // A password field moves by whole text with Ctrl, since its words are not shown.
    const bool words = control && e.passwordChar == 0;
    switch (key)
    {
        case VK_LEFT:
            if (control)
                moveCaret(window, e, words ? t.previousWordStart(t.caret()) : 0, shift);
            else
                moveCaret(window, e, !shift && t.hasSelection() ? t.selectionStart() : t.previousPosition(t.caret()),
                          shift);
            break;
        case VK_RIGHT:
            if (control)
                moveCaret(window, e, words ? t.nextWordStart(t.caret()) : t.length(), shift);
            else
                moveCaret(window, e, !shift && t.hasSelection() ? t.selectionEnd() : t.nextPosition(t.caret()), shift);
            break;
        case VK_HOME:
            layout(window, e);
            moveCaret(window, e, control || !multiLine(e) ? 0 : e.lines[lineOf(e, t.caret())].start, shift);
            break;
        case VK_END:
            layout(window, e);
            moveCaret(window, e, control || !multiLine(e) ? t.length() : e.lines[lineOf(e, t.caret())].end, shift);
            break;
        case VK_UP:
        case VK_DOWN:
            if (multiLine(e))
                verticalMove(window, e, key == VK_UP ? -1 : 1, shift);
            break;
        case VK_PRIOR:
        case VK_NEXT:
            if (multiLine(e))
            {
                const long page = visibleLines(window, e);
                e.firstLine = key == VK_PRIOR ? e.firstLine - std::min<size_t>(e.firstLine, size_t(page))
                                              : e.firstLine + size_t(page);
                clampScroll(window, e);
                verticalMove(window, e, key == VK_PRIOR ? -page : page, shift);
            }
            break;
        case VK_DELETE:
            if (shift)
                SendMessage(window, WM_CUT, 0, 0);
            else
            {
                if (!t.hasSelection())
                    e.text.select(t.caret(), t.nextPosition(t.caret()));
                if (e.text.replaceSelection(U""))
                    changed(window, e);
            }
            break;
        case VK_INSERT:
            if (shift)
                SendMessage(window, WM_PASTE, 0, 0);
            else if (control)
                SendMessage(window, WM_COPY, 0, 0);
            break;
        default:
            break;
    }
}

void typeCharacter(HWND window, Edit& e, char32_t c)
{
    std::u32string typed(1, c);
    if (c == U'\r' || c == U'\n')
        typed = U"\r\n";
    if (room(e) < typed.size())
    {
        notifyParent(window, EN_MAXTEXT);
        return;
    }
    e.text.replaceSelection(typed, true);
    changed(window, e);
}

void character(HWND window, Edit& e, WPARAM wParam)
{
    const char32_t c = char32_t(wParam);
    switch (c)
    {
        case 0x01: // Ctrl+A
            e.text.select(0, e.text.length());
            ensureCaretVisible(window, e);
            invalidate(window);
            return;
        case 0x03: // Ctrl+C
            SendMessage(window, WM_COPY, 0, 0);
            return;
        case 0x16: // Ctrl+V
            SendMessage(window, WM_PASTE, 0, 0);
            return;
        case 0x18: // Ctrl+X
            SendMessage(window, WM_CUT, 0, 0);
            return;
        case 0x1A: // Ctrl+Z
            SendMessage(window, WM_UNDO, 0, 0);
            return;
        case 0x08: // Backspace
            if (!e.text.hasSelection())
                e.text.select(e.text.previousPosition(e.text.caret()), e.text.caret());
            if (e.text.replaceSelection(U""))
                changed(window, e);
            return;
        case U'\r':
        case U'\n':
        case U'\t':
            if (multiLine(e))
                typeCharacter(window, e, c);
            return;
        default:
            break;
    }
    if (c < 0x20 || c == 0x7F || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return;
    typeCharacter(window, e, c);
}

void copySelection(const Edit& e)
{
    Host* host = currentHost();
    if (host != nullptr && e.passwordChar == 0 && e.text.hasSelection())
        host->setClipboardText(encodeUtf8(e.text.selectedText()));
}

void paste(HWND window, Edit& e)
{
    Host* host = currentHost();
    if (host == nullptr)
        return;
    const std::optional<std::string> clip = host->clipboardText();
    if (!clip)
        return;
    if (e.text.replaceSelection(fitted(window, e, *clip)))
        changed(window, e);
}

size_t positionAtPoint(HWND window, Edit& e, LPARAM lParam)
{
    layout(window, e);
    const QRect format = formatRect(window, e);
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    size_t row = 0;
    if (multiLine(e))
    {
        const long offset =
            y < format.top() ? -1 - (format.top() - y) / e.lineHeight : (y - format.top()) / e.lineHeight;
        row = size_t(std::clamp<long>(long(e.firstLine) + offset, 0, long(e.lines.size()) - 1));
    }
    const Line& line = e.lines[row];
    return positionAtX(e, line, x - format.left() + e.scrollX - rowOffset(window, e, line, format.width()));
}

void scrollLines(HWND window, Edit& e, long rows)
{
    if (rows < 0)
        e.firstLine -= std::min<size_t>(e.firstLine, size_t(-rows));
    else
        e.firstLine += size_t(rows);
    clampScroll(window, e);
    invalidate(window);
}

void scrollMessage(HWND window, Edit& e, UINT message, WPARAM wParam)
{
    if (!multiLine(e))
        return;
    layout(window, e);
    const bool vertical = message == WM_VSCROLL;
    const WORD code = LOWORD(wParam);
    const long page = vertical ? visibleLines(window, e) : formatRect(window, e).width();
    const long line = vertical ? 1 : long(std::ceil(e.averageWidth));
    long current = vertical ? long(e.firstLine) : long(e.scrollX);
    switch (code)
    {
        case SB_LINEUP:
            current -= line;
            break;
        case SB_LINEDOWN:
            current += line;
            break;
        case SB_PAGEUP:
            current -= page;
            break;
        case SB_PAGEDOWN:
            current += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
        {
            SCROLLINFO info;
            info.fMask = SIF_TRACKPOS;
            GetScrollInfo(window, vertical ? SB_VERT : SB_HORZ, &info);
            current = info.nTrackPos;
            break;
        }
        case SB_TOP:
            current = 0;
            break;
        case SB_BOTTOM:
            current = vertical ? long(e.lines.size()) : long(std::ceil(e.contentWidth));
            break;
        default:
            return;
    }
    if (vertical)
        e.firstLine = size_t(std::max(0L, current));
    else
        e.scrollX = qreal(std::max(0L, current));
    clampScroll(window, e);
    invalidate(window);
}

void paint(HWND window, Edit& e)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (dc == nullptr)
    {
        EndPaint(window, &ps);
        return;
    }
    layout(window, e);
    clampScroll(window, e);
    const bool enabled = IsWindowEnabled(window);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(enabled ? COLOR_WINDOW : COLOR_3DFACE));
    HBRUSH brush = nullptr;
    if (HWND parent = GetParent(window))
        brush = reinterpret_cast<HBRUSH>(SendMessage(parent, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
    if (resolveBrush(brush) == nullptr)
        brush = GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_3DFACE);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, brush);

    const QColor textColor = toQColor(GetTextColor(dc));
    const QColor backColor = toQColor(GetBkColor(dc));
    const bool opaque = dc->backgroundMode == OPAQUE;
    const QColor highlight = controls::systemColor(COLOR_HIGHLIGHT);
    const QColor highlightText = controls::systemColor(COLOR_HIGHLIGHTTEXT);
    const QRect format = formatRect(window, e);
    const bool showSelection = e.focused || (styleOf(window) & ES_NOHIDESEL);
    const size_t selStart = e.text.selectionStart();
    const size_t selEnd = e.text.selectionEnd();
    const size_t rows = multiLine(e) ? size_t(format.height() / e.lineHeight + 1) : 1;
    const std::u32string& text = e.text.text();

    controls::paintOn(dc,
                      [&](QPainter& painter)
                      {
                          painter.setClipRect(format, Qt::IntersectClip);
                          painter.setFont(e.font);
                          for (size_t r = 0; r < rows && e.firstLine + r < e.lines.size(); ++r)
                          {
                              const Line& line = e.lines[e.firstLine + r];
                              const int top = format.top() + int(r) * e.lineHeight;
                              const qreal baseline = top + e.ascent;
                              qreal x = format.left() - e.scrollX + rowOffset(window, e, line, format.width());
                              for (size_t i = line.start; i < line.end && x <= format.right(); ++i)
                              {
                                  const char32_t c = text[i];
                                  const qreal w = advance(e, c, x - format.left() + e.scrollX);
                                  if (x + w >= format.left())
                                  {
                                      const bool selected = showSelection && i >= selStart && i < selEnd;
                                      const QRectF cell(x, top, w, e.lineHeight);
                                      if (selected)
                                          painter.fillRect(cell, highlight);
                                      else if (opaque)
                                          painter.fillRect(cell, backColor);
                                      if (c != U'\t')
                                      {
                                          const char32_t shown = e.passwordChar ? e.passwordChar : c;
                                          painter.setPen(selected ? highlightText : textColor);
                                          painter.drawText(QPointF(x, baseline), QString::fromUcs4(&shown, 1));
                                      }
                                  }
                                  x += w;
                              }
                          }
                          if (e.focused)
                          {
                              const size_t row = lineOf(e, e.text.caret());
                              if (row >= e.firstLine && row < e.firstLine + rows)
                              {
                                  const Line& line = e.lines[row];
                                  const int x = int(std::floor(format.left() - e.scrollX +
                                                               rowOffset(window, e, line, format.width()) +
                                                               widthOf(e, line.start, e.text.caret())));
                                  const int top = format.top() + int(row - e.firstLine) * e.lineHeight;
                                  painter.fillRect(QRect(x, top, 1, e.lineHeight), textColor);
                              }
                          }
                      });
    EndPaint(window, &ps);
}

LRESULT getText(const Edit& e, WPARAM size, LPARAM lParam)
{
    char* buffer = reinterpret_cast<char*>(lParam);
    if (buffer == nullptr || size == 0)
        return 0;
    const std::string bytes = encodeUtf8(e.text.text());
    size_t count = std::min<size_t>(bytes.size(), size - 1);
    // Never end inside a character.
    while (count > 0 && count < bytes.size() && (uint8_t(bytes[count]) & 0xC0) == 0x80)
        --count;
    std::memcpy(buffer, bytes.data(), count);
    buffer[count] = '\0';
    return LRESULT(count);
}

LRESULT editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        const DWORD style = create ? DWORD(create->style) : styleOf(window);
        auto e = std::make_shared<Edit>((style & ES_MULTILINE) != 0);
        setFont(*e, nullptr);
        if ((style & ES_PASSWORD) && !(style & ES_MULTILINE))
            e->passwordChar = U'*';
        if (create && create->lpszName)
            e->text.setText(decodeUtf8(create->lpszName));
        edits().add(window, std::move(e));
        return DefWindowProc(window, message, wParam, lParam);
    }
    const std::shared_ptr<Edit> held = edits().find(window);
    if (!held)
        return DefWindowProc(window, message, wParam, lParam);
    Edit& e = *held;
    switch (message)
    {
        case WM_NCDESTROY:
            return edits().destroy(window, wParam, lParam);
        case WM_CREATE:
            ensureCaretVisible(window, e);
            return 0;
        case WM_PAINT:
            paint(window, e);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_SIZE:
        case WM_STYLECHANGED:
            e.layoutValid = false;
            ensureCaretVisible(window, e);
            invalidate(window);
            return 0;
        case WM_ENABLE:
            invalidate(window);
            return 0;
        case WM_SETFONT:
            setFont(e, reinterpret_cast<HFONT>(wParam));
            ensureCaretVisible(window, e);
            if (LOWORD(lParam))
                invalidate(window);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(e.fontHandle);
        case WM_SETTEXT:
            // As on the platform, a multi-line field does not report text set from outside as a change.
            e.text.setText(decodeUtf8(lParam ? reinterpret_cast<const char*>(lParam) : ""));
            changed(window, e, !multiLine(e));
            return TRUE;
        case WM_GETTEXT:
            return getText(e, wParam, lParam);
        case WM_GETTEXTLENGTH:
            return LRESULT(utf8Length(e.text.text()));
        case WM_SETFOCUS:
            e.focused = true;
            invalidate(window);
            notifyParent(window, EN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            e.focused = false;
            invalidate(window);
            notifyParent(window, EN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN:
            keyDown(window, e, wParam);
            return 0;
        case WM_CHAR:
            character(window, e, wParam);
            return 0;
        case WM_LBUTTONDOWN:
        {
            if (GetFocus() != window)
                SetFocus(window);
            const size_t position = positionAtPoint(window, e, lParam);
            moveCaret(window, e, position, (wParam & MK_SHIFT) != 0);
            e.dragging = true;
            SetCapture(window);
            return 0;
        }
        case WM_LBUTTONDBLCLK:
        {
            size_t start = 0, end = e.text.length();
            if (e.passwordChar == 0)
                e.text.wordAt(positionAtPoint(window, e, lParam), start, end);
            e.text.select(start, end);
            ensureCaretVisible(window, e);
            invalidate(window);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (e.dragging)
                moveCaret(window, e, positionAtPoint(window, e, lParam), true);
            return 0;
        case WM_LBUTTONUP:
            if (e.dragging)
            {
                e.dragging = false;
                if (GetCapture() == window)
                    ReleaseCapture();
            }
            return 0;
        case WM_CAPTURECHANGED:
            e.dragging = false;
            return 0;
        case WM_MOUSEWHEEL:
            if (!multiLine(e))
                break;
            scrollLines(window, e, -long(GET_WHEEL_DELTA_WPARAM(wParam)) * wheelLines / WHEEL_DELTA);
            return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            scrollMessage(window, e, message, wParam);
            return 0;
        case WM_COPY:
            copySelection(e);
            return 0;
        case WM_CUT:
            if (e.passwordChar == 0 && e.text.hasSelection())
            {
                copySelection(e);
                e.text.replaceSelection(U"");
                changed(window, e);
            }
            return 0;
        case WM_PASTE:
            paste(window, e);
            return 0;
        case WM_CLEAR:
            if (e.text.replaceSelection(U""))
                changed(window, e);
            return 0;
        case WM_UNDO:
        case EM_UNDO:
            if (!e.text.undo())
                return FALSE;
            changed(window, e);
            return TRUE;
        case EM_CANUNDO:
            return e.text.canUndo() ? TRUE : FALSE;
        case EM_EMPTYUNDOBUFFER:
            e.text.clearUndo();
            return 0;
        case EM_GETSEL:
        {
            const size_t start = e.text.selectionStart();
            const size_t end = e.text.selectionEnd();
            if (wParam)
                *reinterpret_cast<DWORD*>(wParam) = DWORD(start);
            if (lParam)
                *reinterpret_cast<DWORD*>(lParam) = DWORD(end);
            return MAKELRESULT(WORD(std::min<size_t>(start, 0xFFFF)), WORD(std::min<size_t>(end, 0xFFFF)));
        }
        case EM_SETSEL:
        {
            const int32_t anchor = int32_t(wParam);
            const int32_t caret = int32_t(lParam);
            const size_t to = caret < 0 ? e.text.length() : size_t(caret);
            if (anchor < 0)
                e.text.select(e.text.caret(), e.text.caret());
            else
                e.text.select(size_t(anchor), to);
            e.goalX = -1;
            ensureCaretVisible(window, e);
            invalidate(window);
            return 0;
        }
        case EM_REPLACESEL:
            if (e.text.replaceSelection(fitted(window, e, lParam ? reinterpret_cast<const char*>(lParam) : ""), false,
                                        wParam != 0))
                changed(window, e);
            return 0;
        case EM_SCROLLCARET:
            ensureCaretVisible(window, e);
            invalidate(window);
            return TRUE;
        case EM_GETLINECOUNT:
            layout(window, e);
            return LRESULT(e.lines.size());
        case EM_GETFIRSTVISIBLELINE:
            layout(window, e);
            return multiLine(e) ? LRESULT(e.firstLine) : LRESULT(positionAtX(e, e.lines[0], e.scrollX));
        case EM_LIMITTEXT:
            e.limit = wParam != 0 ? size_t(wParam) : multiLine(e) ? size_t(0xFFFFFFFF) : size_t(0x7FFFFFFE);
            return 0;
        case EM_GETLIMITTEXT:
            return LRESULT(e.limit);
        case EM_SETPASSWORDCHAR:
            e.passwordChar = char32_t(wParam);
            e.layoutValid = false;
            ensureCaretVisible(window, e);
            invalidate(window);
            return 0;
        case EM_SETMARGINS:
            if (wParam == EC_USEFONTINFO)
                e.leftMargin = e.rightMargin = defaultMargin;
            else
            {
                if (wParam & EC_LEFTMARGIN)
                    e.leftMargin = LOWORD(lParam);
                if (wParam & EC_RIGHTMARGIN)
                    e.rightMargin = HIWORD(lParam);
            }
            e.layoutValid = false;
            ensureCaretVisible(window, e);
            invalidate(window);
            return 0;
        case EM_GETMARGINS:
            return MAKELRESULT(WORD(e.leftMargin), WORD(e.rightMargin));
        default:
            break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

} // namespace

void registerEditClass()
{
    WNDCLASS windowClass;
    windowClass.style = CS_DBLCLKS | CS_GLOBALCLASS;
    windowClass.lpfnWndProc = editProcedure;
    windowClass.hCursor = LoadCursor(nullptr, IDC_IBEAM);
    windowClass.lpszClassName = EDIT_CLASS;
    RegisterClass(&windowClass);
}

} // namespace platform
