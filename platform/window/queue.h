#pragma once
// The message queue of the main thread, timers, and the keyboard and pointer state.
// Retrieval order: posted and input messages in arrival order, then WM_QUIT, then a synthesised WM_PAINT for a
// visible window with a non-empty update region (parents before children, top of the z-order first), then WM_TIMER
// for due timers. Filters select a window (and its descendants; (HWND)-1 selects messages posted to no window) and
// an inclusive message range (0, 0 selects all). Messages to destroyed windows are dropped.

#include "platform/window/keys.h"
#include "platform/window/messages.h"
#include "platform/window/types.h"

// Waits for a message. FALSE for WM_QUIT, and also when the host can never deliver anything (the memory host
// reports that as a test failure instead of blocking).
BOOL GetMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Safe from any thread; wakes a waiting GetMessage. FALSE for a destroyed window or a full queue
// (POSTED_MESSAGE_LIMIT). A null window posts a message that belongs to no window.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the procedure at once. 0 from another thread or for a destroyed window.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Posts WM_CHAR (WM_SYSCHAR for system keys) for a key-down message whose key gives a character.
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessage(const MSG* message);
// High word: kinds waiting; low word: kinds that arrived since the last call.
DWORD GetQueueStatus(UINT flags);
BOOL WaitMessage();
LONG GetMessageTime();
DWORD GetMessagePos(); // screen position of the last retrieved message, packed as in lParam
DWORD GetCurrentThreadId();

// Timers. Ids are pointer-sized. Intervals below 10 ms run at 10 ms. With a window, SetTimer answers the id given;
// without, a new id. KillTimer also drops a WM_TIMER waiting for the timer.
constexpr UINT USER_TIMER_MINIMUM = 10;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// Milliseconds of the host's clock (the fake clock on the memory host), wrapping at 32 bits.
DWORD GetTickCount();
uint64_t GetTickCount64();
UINT GetDoubleClickTime();
// The calling thread waits by the host's clock.
void Sleep(DWORD milliseconds);

// Key state. GetKeyState: as of the last input message retrieved; GetAsyncKeyState: live, with bit 0 set when the key
// was pressed since the last query. High bit: down; bit 0 of GetKeyState: toggled.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* state256);
// Characters from the host's keyboard layout. ToAscii answers the count of characters written (0 or 1).
int ToAscii(UINT virtualKey, UINT scanCode, const BYTE* state256, WORD* out, UINT flags);
int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* state256, char32_t* out, int size, UINT flags);
SHORT VkKeyScan(char character); // low byte: key; high byte: 1 Shift, 2 Control, 4 Alt; -1 when none

// The pointer.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
