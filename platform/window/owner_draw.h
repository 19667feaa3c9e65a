#pragma once
// Owner drawing: the records WM_MEASUREITEM and WM_DRAWITEM carry to the owner of an owner-drawn control or menu
// item, and the codes they hold.

#include "platform/window/types.h"

// WM_MEASUREITEM: the owner fills in the item's width and height.
struct MEASUREITEMSTRUCT
{
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    ULONG_PTR itemData = 0;
};

struct DRAWITEMSTRUCT
{
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr; // the control, or the menu handle for menu items
    HDC hDC = nullptr;       // clipped to the item
    RECT rcItem;
    ULONG_PTR itemData = 0;
};

// Kinds of item.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_BUTTON = 4;

// What to draw.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;

// The item's state.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
