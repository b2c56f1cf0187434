// The 16-bit desktop platform's programming interface, as this project provides it.
//
// Types keep the platform's widths: INT, UINT, BOOL, WPARAM and handles are 16 bits, LONG, DWORD,
// LPARAM and LRESULT are 32 bits.  Message numbers, styles and other constants are the platform's
// own values.  Pointers are native: where the platform passed a far pointer in an LPARAM, the call
// here takes the pointer type itself.
#pragma once

#include <cstddef>
#include <cstdint>

#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define EXPORT

// ---------------------------------------------------------------------------------------------
// Base types
// ---------------------------------------------------------------------------------------------

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t INT;
typedef uint16_t UINT;
typedef int16_t BOOL;
typedef int32_t LONG;
typedef char CHAR;

typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;

typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef INT* LPINT;

#define TRUE 1
#define FALSE 0
#define NULL_HANDLE 0

typedef uint16_t HANDLE;
typedef HANDLE HWND;
typedef HANDLE HDC;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBRUSH;
typedef HANDLE HPEN;
typedef HANDLE HFONT;
typedef HANDLE HPALETTE;
typedef HANDLE HRGN;
typedef HANDLE HBITMAP;
typedef HANDLE HGLOBAL;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HMENU;
typedef HANDLE HTASK;
typedef HANDLE ATOM;

typedef DWORD COLORREF;

#define LOBYTE(w) ((BYTE)((WORD)(w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)MAKELONG(lo, hi))

// A resource named by number travels in a name pointer, as on the platform.
#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)((WORD)(i)))
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)

typedef LRESULT(CALLBACK* FARPROC)();
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT, DWORD);

struct POINT {
  INT x;
  INT y;
};
typedef POINT* LPPOINT;

struct RECT {
  INT left;
  INT top;
  INT right;
  INT bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct SIZE {
  INT cx;
  INT cy;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

// Message-filter hooks receive the message being filtered.
typedef LRESULT(CALLBACK* HOOKPROC)(INT code, WPARAM wParam, LPMSG lpMsg);
// The value SetWindowsHook returns: the hook that was installed before, or none.
typedef HOOKPROC HHOOK;

// ---------------------------------------------------------------------------------------------
// Module resources
//
// A program's resources are constant data laid out like its resource script.  The host hands the
// program's module definition to the platform, which gives it a module instance; LoadString,
// LoadIcon and DialogBox find the resources through that instance.
// ---------------------------------------------------------------------------------------------

struct STRINGRESOURCE {
  UINT id;
  LPCSTR text;
};

// A 32 x 32 icon in the sixteen colours of the standard VGA palette: one text row per pixel row,
// one character per pixel, '0'..'9' and 'A'..'F' a colour, '.' a transparent pixel.  The colours
// in order: 0 black, 1 dark red, 2 dark green, 3 dark yellow, 4 dark blue, 5 dark magenta, 6 dark
// cyan, 7 light grey, 8 dark grey, 9 red, A green, B yellow, C blue, D magenta, E cyan, F white.
struct ICONRESOURCE {
  UINT id;
  const char* const* rows;
};

// One CONTROL statement of a dialog template: text, id, class, style, position and size in dialog
// units.  The class is one of the platform's: "BUTTON", "EDIT", "STATIC", "SCROLLBAR", "COMBOBOX".
struct DLGITEMRESOURCE {
  LPCSTR text;
  INT id;
  LPCSTR className;
  DWORD style;
  INT x, y, cx, cy;
};

struct DIALOGRESOURCE {
  UINT id;
  DWORD style;
  INT x, y, cx, cy;
  LPCSTR caption;
  INT pointSize;
  LPCSTR faceName;
  const DLGITEMRESOURCE* items;
  UINT itemCount;
};

struct MODULEDEFINITION {
  LPCSTR name;         // module name, e.g. "GYRELL"
  LPCSTR description;  // the module description of the definition file
  const STRINGRESOURCE* strings;
  UINT stringCount;
  const ICONRESOURCE* icons;
  UINT iconCount;
  const DIALOGRESOURCE* dialogs;
  UINT dialogCount;
};

// The program provides these two: its module definition and its entry.
extern const MODULEDEFINITION ModuleDefinition;
INT PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, INT nCmdShow);

// ---------------------------------------------------------------------------------------------
// KERNEL
// ---------------------------------------------------------------------------------------------

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, DWORD dwBytes);
LPVOID WINAPI GlobalLock(HGLOBAL hMem);
BOOL WINAPI GlobalUnlock(HGLOBAL hMem);
HGLOBAL WINAPI GlobalFree(HGLOBAL hMem);  // NULL_HANDLE when freed, else the handle

DWORD WINAPI GetTickCount();

UINT WINAPI GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault,
                                 LPCSTR lpFileName);
INT WINAPI GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                   LPSTR lpReturnedString, INT nSize, LPCSTR lpFileName);
BOOL WINAPI WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                      LPCSTR lpFileName);

INT WINAPI lstrcmpi(LPCSTR a, LPCSTR b);
INT WINAPI lstrlen(LPCSTR s);
LPSTR WINAPI lstrcpy(LPSTR dst, LPCSTR src);
LPSTR WINAPI lstrcat(LPSTR dst, LPCSTR src);
LPSTR WINAPI AnsiUpper(LPSTR s);
// Formats as the platform's wsprintf: %d %u %x %X %c %s with the l size prefix for 32-bit
// arguments, the flags - 0 #, width and (for %s) precision; at most 1024 bytes are written.
INT wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...);

FARPROC WINAPI MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void WINAPI FreeProcInstance(FARPROC lpProc);
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// ---------------------------------------------------------------------------------------------
// GDI
// ---------------------------------------------------------------------------------------------

#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))

// GetDeviceCaps indices
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108

#define DT_RASDISPLAY 1

// RASTERCAPS bits
#define RC_BITBLT 0x0001
#define RC_PALETTE 0x0100

// Stock objects
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_PALETTE 15

// Raster operations of PatBlt
#define PATCOPY 0x00F00021L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

// Polygon fill modes
#define ALTERNATE 1
#define WINDING 2

// Pen styles
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_NULL 5

// Palette entry flags
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};
typedef PALETTEENTRY* LPPALETTEENTRY;

struct LOGPALETTE {
  WORD palVersion;
  WORD palNumEntries;
  PALETTEENTRY palPalEntry[1];
};
typedef LOGPALETTE* LPLOGPALETTE;

HDC WINAPI GetDC(HWND hWnd);  // NULL_HANDLE: the whole screen
INT WINAPI ReleaseDC(HWND hWnd, HDC hDC);
INT WINAPI GetDeviceCaps(HDC hDC, INT nIndex);

HGDIOBJ WINAPI GetStockObject(INT fnObject);
HGDIOBJ WINAPI SelectObject(HDC hDC, HGDIOBJ hObject);
BOOL WINAPI DeleteObject(HGDIOBJ hObject);
HBRUSH WINAPI CreateSolidBrush(COLORREF crColor);
// Monochrome bitmaps only (one plane of one bit per pixel, rows padded to a WORD), for pattern
// brushes: set bits draw in the DC's background colour, clear ones in its text colour.
HBITMAP WINAPI CreateBitmap(INT nWidth, INT nHeight, UINT cPlanes, UINT cBitsPerPel,
                            const void* lpvBits);
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbmp);  // the bitmap's top left 8 x 8 pixels
HPEN WINAPI CreatePen(INT fnPenStyle, INT nWidth, COLORREF crColor);

BOOL WINAPI Polygon(HDC hDC, const POINT* lpPoints, INT nCount);
INT WINAPI SetPolyFillMode(HDC hDC, INT fnMode);
INT WINAPI GetPolyFillMode(HDC hDC);
BOOL WINAPI PatBlt(HDC hDC, INT x, INT y, INT width, INT height, DWORD dwRop);
BOOL WINAPI Rectangle(HDC hDC, INT left, INT top, INT right, INT bottom);
INT WINAPI FillRect(HDC hDC, LPCRECT lprc, HBRUSH hbr);
DWORD WINAPI MoveTo(HDC hDC, INT x, INT y);
BOOL WINAPI LineTo(HDC hDC, INT x, INT y);
COLORREF WINAPI SetPixel(HDC hDC, INT x, INT y, COLORREF crColor);
COLORREF WINAPI GetPixel(HDC hDC, INT x, INT y);
COLORREF WINAPI GetNearestColor(HDC hDC, COLORREF crColor);

HPALETTE WINAPI CreatePalette(const LOGPALETTE* lplgpl);
HPALETTE WINAPI SelectPalette(HDC hDC, HPALETTE hPal, BOOL bForceBackground);
UINT WINAPI RealizePalette(HDC hDC);
void WINAPI AnimatePalette(HPALETTE hPal, UINT iStartIndex, UINT cEntries, const PALETTEENTRY* ppe);
UINT WINAPI GetPaletteEntries(HPALETTE hPal, UINT iStartIndex, UINT nEntries, LPPALETTEENTRY lppe);
UINT WINAPI SetPaletteEntries(HPALETTE hPal, UINT iStartIndex, UINT cEntries,
                              const PALETTEENTRY* lppe);
UINT WINAPI GetSystemPaletteEntries(HDC hDC, UINT iStartIndex, UINT nEntries, LPPALETTEENTRY lppe);
BOOL WINAPI UnrealizeObject(HGDIOBJ hObject);

// ---------------------------------------------------------------------------------------------
// GDI: fonts and text
//
// Fonts are drawn without anti-aliasing in the screen's palette colours.  Texts are in the
// platform's ANSI character set (Windows-1252).  The face names "MS Sans Serif", "Helv", "System"
// and an empty name all stand for the platform's sans-serif face: the installed bitmap Helvetica
// at the sizes it has, else the one installed outline sans-serif family.
// ---------------------------------------------------------------------------------------------

#define LF_FACESIZE 32

// A negative lfHeight is the character height in pixels, a positive one the cell height (the
// character height plus the internal leading); 0 is the System font's size.  For a size in points
// use -MulDiv(points, GetDeviceCaps(hdc, LOGPIXELSY), 72).  A weight from FW_SEMIBOLD up is bold.
// Text always runs horizontally at the face's own widths: lfWidth, lfEscapement and lfOrientation
// are kept but not applied.
struct LOGFONT {
  INT lfHeight;
  INT lfWidth;
  INT lfEscapement;
  INT lfOrientation;
  INT lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONT* LPLOGFONT;

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

struct TEXTMETRIC {
  INT tmHeight;
  INT tmAscent;
  INT tmDescent;
  INT tmInternalLeading;
  INT tmExternalLeading;
  INT tmAveCharWidth;
  INT tmMaxCharWidth;
  INT tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  INT tmOverhang;
  INT tmDigitizedAspectX;
  INT tmDigitizedAspectY;
};
typedef TEXTMETRIC* LPTEXTMETRIC;

// tmPitchAndFamily bits below the family
#define TMPF_FIXED_PITCH 0x01  // set for a font of variable pitch
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

#define CLR_INVALID 0xFFFFFFFF

// Background modes
#define TRANSPARENT 1
#define OPAQUE 2

// Text alignment: one horizontal and one vertical value
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOut options
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText formats
#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004  // with DT_SINGLELINE only
#define DT_BOTTOM 0x0008   // with DT_SINGLELINE only
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

// nNumber * nNumerator / nDenominator with a 32-bit product, rounded half away from zero;
// -32768 when nDenominator is 0 or the result does not fit in 16 bits.
INT WINAPI MulDiv(INT nNumber, INT nNumerator, INT nDenominator);

HFONT WINAPI CreateFont(INT nHeight, INT nWidth, INT nEscapement, INT nOrientation, INT fnWeight,
                        BYTE fbItalic, BYTE fbUnderline, BYTE fbStrikeOut, BYTE fbCharSet,
                        BYTE fbOutputPrecision, BYTE fbClipPrecision, BYTE fbQuality,
                        BYTE fbPitchAndFamily, LPCSTR lpszFace);
HFONT WINAPI CreateFontIndirect(const LOGFONT* lplf);
// Of the DC's selected font.  FALSE (like every text call) when no font can be loaded.
BOOL WINAPI GetTextMetrics(HDC hDC, LPTEXTMETRIC lptm);
// Width in the low word, height in the high word.
DWORD WINAPI GetTextExtent(HDC hDC, LPCSTR lpString, INT nCount);
BOOL WINAPI GetCharWidth(HDC hDC, UINT uFirstChar, UINT uLastChar, LPINT lpBuffer);

COLORREF WINAPI SetTextColor(HDC hDC, COLORREF crColor);  // default black
COLORREF WINAPI GetTextColor(HDC hDC);
COLORREF WINAPI SetBkColor(HDC hDC, COLORREF crColor);  // default white
COLORREF WINAPI GetBkColor(HDC hDC);
INT WINAPI SetBkMode(HDC hDC, INT nBkMode);  // default OPAQUE
INT WINAPI GetBkMode(HDC hDC);
UINT WINAPI SetTextAlign(HDC hDC, UINT fMode);  // default TA_TOP | TA_LEFT
UINT WINAPI GetTextAlign(HDC hDC);

// In OPAQUE mode the text's cells are first filled with the background colour.
BOOL WINAPI TextOut(HDC hDC, INT x, INT y, LPCSTR lpString, INT nCount);
// lpDx, when given, holds the distance from each character to the next.
BOOL WINAPI ExtTextOut(HDC hDC, INT x, INT y, UINT fuOptions, LPCRECT lprc, LPCSTR lpString,
                       UINT cbCount, const INT* lpDx);
// Draws formatted text in the rectangle (nCount -1: up to the terminating zero) and returns the
// height of the text.  Lines break at "\n", "\r\n" and "\r"; "&x" draws x underlined and "&&"
// draws "&" unless DT_NOPREFIX; tabs expand to every eighth average character width.
INT WINAPI DrawText(HDC hDC, LPCSTR lpString, INT nCount, LPRECT lpRect, UINT uFormat);

// The System font's dialog base units: width in the low word, height in the high word.
DWORD WINAPI GetDialogBaseUnits();

// ---------------------------------------------------------------------------------------------
// USER: messages
// ---------------------------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYFIRST WM_KEYDOWN
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEFIRST WM_MOUSEMOVE
#define WM_MOUSELAST WM_MBUTTONDBLCLK
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
#define WM_USER 0x0400

// WM_ACTIVATE states
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_MOUSEACTIVATE answers
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3

// WM_SIZE kinds
#define SIZE_RESTORED 0

// System commands
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_SCREENSAVE 0xF140
#define SC_HOTKEY 0xF150

// Mouse key states in wParam
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_NCHITTEST results
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTBORDER 18

// Virtual-key codes
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// '0'..'9' and 'A'..'Z' are their ASCII codes
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
#define VK_OEM_1 0xBA       // ;:
#define VK_OEM_PLUS 0xBB    // =+
#define VK_OEM_COMMA 0xBC   // ,<
#define VK_OEM_MINUS 0xBD   // -_
#define VK_OEM_PERIOD 0xBE  // .>
#define VK_OEM_2 0xBF       // /?
#define VK_OEM_3 0xC0       // `~
#define VK_OEM_4 0xDB       // [{
#define VK_OEM_5 0xDC       // \|
#define VK_OEM_6 0xDD       // ]}
#define VK_OEM_7 0xDE       // '"
#define VK_OEM_102 0xE2     // the key left of Z on keyboards that have one (<>, \|)

// ---------------------------------------------------------------------------------------------
// USER: window classes and windows
// ---------------------------------------------------------------------------------------------

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_TRANSPARENT 0x00000020L

#define CW_USEDEFAULT ((INT)0x8000)

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  INT cbClsExtra;
  INT cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  INT cy;
  INT cx;
  INT y;
  INT x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

// GetWindowWord / GetWindowLong offsets
#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// ShowWindow commands
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// SetWindowPos
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// RedrawWindow-less invalidation
#define RDW_INVALIDATE 0x0001

ATOM WINAPI RegisterClass(const WNDCLASS* lpWndClass);
BOOL WINAPI UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance);
HWND WINAPI CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, INT x, INT y,
                         INT nWidth, INT nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                         LPVOID lpParam);
HWND WINAPI CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                           INT x, INT y, INT nWidth, INT nHeight, HWND hWndParent, HMENU hMenu,
                           HINSTANCE hInstance, LPVOID lpParam);
BOOL WINAPI DestroyWindow(HWND hWnd);
BOOL WINAPI IsWindow(HWND hWnd);
BOOL WINAPI IsWindowVisible(HWND hWnd);
BOOL WINAPI IsWindowEnabled(HWND hWnd);
BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
BOOL WINAPI ShowWindow(HWND hWnd, INT nCmdShow);
BOOL WINAPI MoveWindow(HWND hWnd, INT x, INT y, INT nWidth, INT nHeight, BOOL bRepaint);
BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, INT x, INT y, INT cx, INT cy,
                         UINT uFlags);
BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
void WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint);
void WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint);
HWND WINAPI GetParent(HWND hWnd);
// GetWindow: a window's first child, its siblings in z-order, its owner.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
HWND WINAPI GetWindow(HWND hWnd, UINT uCmd);
HWND WINAPI GetDesktopWindow();
HWND WINAPI WindowFromPoint(POINT pt);
void WINAPI SetWindowText(HWND hWnd, LPCSTR lpString);
INT WINAPI GetWindowText(HWND hWnd, LPSTR lpString, INT nMaxCount);
INT WINAPI GetWindowTextLength(HWND hWnd);
WORD WINAPI GetWindowWord(HWND hWnd, INT nIndex);
WORD WINAPI SetWindowWord(HWND hWnd, INT nIndex, WORD wNewWord);
LONG WINAPI GetWindowLong(HWND hWnd, INT nIndex);
LONG WINAPI SetWindowLong(HWND hWnd, INT nIndex, LONG dwNewLong);
// The window procedure of a window, which GetWindowLong cannot carry in 32 bits here.
WNDPROC WINAPI GetWindowProc(HWND hWnd);
// Gives the window another procedure (subclassing it) and answers the one it had.
WNDPROC WINAPI SetWindowProc(HWND hWnd, WNDPROC lpfnWndProc);
LRESULT WINAPI CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT msg, WPARAM wParam,
                              LPARAM lParam);
LRESULT WINAPI DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// USER: messages, painting, timers
// ---------------------------------------------------------------------------------------------

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Pointers are wider than an LPARAM here.  A message that carries a pointer in its lParam
// (WM_CREATE's CREATESTRUCT, WM_SETTEXT's and WM_GETTEXT's text, WM_NCCALCSIZE's RECT) carries
// a token that stands for it: PtrToLParam makes it (NULL gives 0, the same pointer always the
// same token), LParamToPtr gives the pointer back.
LPARAM WINAPI PtrToLParam(const void* p);
LPVOID WINAPI LParamToPtr(LPARAM lParam);

BOOL WINAPI GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL WINAPI PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                        UINT wRemoveMsg);
BOOL WINAPI PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL WINAPI TranslateMessage(const MSG* lpMsg);
LRESULT WINAPI DispatchMessage(const MSG* lpMsg);
void WINAPI PostQuitMessage(INT nExitCode);
BOOL WINAPI WaitMessage();
UINT WINAPI RegisterWindowMessage(LPCSTR lpString);
DWORD WINAPI GetMessagePos();
LONG WINAPI GetMessageTime();

HDC WINAPI BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
void WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
void WINAPI InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
void WINAPI ValidateRect(HWND hWnd, LPCRECT lpRect);
void WINAPI UpdateWindow(HWND hWnd);
BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);

UINT WINAPI SetTimer(HWND hWnd, UINT nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL WINAPI KillTimer(HWND hWnd, UINT uIDEvent);

// ---------------------------------------------------------------------------------------------
// USER: input, cursor, focus and activation
// ---------------------------------------------------------------------------------------------

HWND WINAPI SetFocus(HWND hWnd);
HWND WINAPI GetFocus();
HWND WINAPI SetActiveWindow(HWND hWnd);
HWND WINAPI GetActiveWindow();
HWND WINAPI SetCapture(HWND hWnd);
void WINAPI ReleaseCapture();
HWND WINAPI GetCapture();
INT WINAPI GetKeyState(INT nVirtKey);
INT WINAPI GetAsyncKeyState(INT nVirtKey);

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_SIZE MAKEINTRESOURCE(32640)

HCURSOR WINAPI LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HCURSOR WINAPI SetCursor(HCURSOR hCursor);
void WINAPI GetCursorPos(LPPOINT lpPoint);
void WINAPI SetCursorPos(INT x, INT y);
INT WINAPI ShowCursor(BOOL bShow);

// ---------------------------------------------------------------------------------------------
// USER: system metrics, resources, hooks
// ---------------------------------------------------------------------------------------------

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_PENWINDOWS 41

INT WINAPI GetSystemMetrics(INT nIndex);

// System colours; a class background of index + 1 paints in that colour.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_ENDCOLORS COLOR_BTNHIGHLIGHT

COLORREF WINAPI GetSysColor(INT nIndex);

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

INT WINAPI LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, INT nBufferMax);
HICON WINAPI LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);  // NULL_HANDLE when missing
BOOL WINAPI DrawIcon(HDC hDC, INT x, INT y, HICON hIcon);

#define WH_MSGFILTER (-1)
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6

HHOOK WINAPI SetWindowsHook(INT idHook, HOOKPROC lpfn);
BOOL WINAPI UnhookWindowsHook(INT idHook, HOOKPROC lpfn);
LRESULT WINAPI DefHookProc(INT code, WPARAM wParam, LPMSG lpMsg, HHOOK FAR* lplpfnNextHook);
BOOL WINAPI CallMsgFilter(LPMSG lpMsg, INT nCode);

// ---------------------------------------------------------------------------------------------
// USER: dialog boxes, menus, message boxes, help
//
// A dialog box is a window of the dialog class made from a template of the module: its controls
// are created in template order, positions and sizes in dialog units of the dialog's font.
// ---------------------------------------------------------------------------------------------

// Command results
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Dialog styles
#define DS_ABSALIGN 0x00000001L
#define DS_SYSMODAL 0x00000002L
#define DS_LOCALEDIT 0x00000020L
#define DS_SETFONT 0x00000040L
#define DS_MODALFRAME 0x00000080L
#define DS_NOIDLEMSG 0x00000100L

#define DM_GETDEFID (WM_USER + 0)  // answers MAKELONG(id, DC_HASDEFID), or 0
#define DM_SETDEFID (WM_USER + 1)  // wParam the new default button's id
#define DC_HASDEFID 0x534B

// The dialog window's extra bytes: DWL_MSGRESULT is the answer to a message that the dialog
// procedure handled (it returns TRUE and the value stands there), DWL_USER is the program's.
#define DLGWINDOWEXTRA 30
#define DWL_MSGRESULT 0
#define DWL_USER 8

// Runs a modal dialog from the module's template; -1 when the dialog cannot be made.
INT WINAPI DialogBox(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc);
// The same, with lParam handed to WM_INITDIALOG.
INT WINAPI DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent,
                          DLGPROC lpDialogFunc, LPARAM dwInitParam);
void WINAPI EndDialog(HWND hDlg, INT nResult);
LRESULT WINAPI DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog keyboard: handles (and dispatches) a message meant for the dialog or its controls.
BOOL WINAPI IsDialogMessage(HWND hDlg, LPMSG lpMsg);

HWND WINAPI GetDlgItem(HWND hDlg, INT nIDDlgItem);
INT WINAPI GetDlgCtrlID(HWND hWnd);
INT WINAPI GetDlgItemText(HWND hDlg, INT nIDDlgItem, LPSTR lpString, INT nMaxCount);
void WINAPI SetDlgItemText(HWND hDlg, INT nIDDlgItem, LPCSTR lpString);
UINT WINAPI GetDlgItemInt(HWND hDlg, INT nIDDlgItem, BOOL FAR* lpTranslated, BOOL bSigned);
void WINAPI SetDlgItemInt(HWND hDlg, INT nIDDlgItem, UINT uValue, BOOL bSigned);
LRESULT WINAPI SendDlgItemMessage(HWND hDlg, INT nIDDlgItem, UINT msg, WPARAM wParam,
                                  LPARAM lParam);
void WINAPI CheckDlgButton(HWND hDlg, INT nIDButton, UINT uCheck);
UINT WINAPI IsDlgButtonChecked(HWND hDlg, INT nIDButton);
void WINAPI CheckRadioButton(HWND hDlg, INT nIDFirstButton, INT nIDLastButton, INT nIDCheckButton);
HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND WINAPI GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// Dialog units to pixels of the dialog's font.
void WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);

// Menu item flags
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_POPUP 0x0010
#define MF_HILITE 0x0080

// The window's own copy of the system menu (made on first use); bRevert TRUE goes back to the
// standard one and answers NULL_HANDLE.
HMENU WINAPI GetSystemMenu(HWND hWnd, BOOL bRevert);
// Answers the item's previous state (MF_GRAYED, MF_DISABLED), or -1 when there is no such item.
BOOL WINAPI EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
// The item's flags (MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, ...), or (UINT)-1.
UINT WINAPI GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
INT WINAPI GetMenuItemCount(HMENU hMenu);          // -1 for no menu
UINT WINAPI GetMenuItemID(HMENU hMenu, INT nPos);  // 0 for a separator, (UINT)-1 for none
INT WINAPI GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, INT nMaxCount, UINT uFlag);

// MessageBox types: one set of buttons, one icon, the default button.
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_TYPEMASK 0x000F
#define MB_ICONMASK 0x00F0
#define MB_DEFMASK 0x0F00

// A modal box with the text, the caption ("Error" for none), an icon and buttons; answers the
// chosen button's IDOK, IDCANCEL, ..., or 0 when the box cannot be made.
INT WINAPI MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// WinHelp commands
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003

// Shows a topic of a help file in the help viewer.  The file is a bare name looked up in the
// help directory; TRUE when help was shown (or, for HELP_QUIT, closed), FALSE when it cannot be.
BOOL WINAPI WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, DWORD dwData);

// ---------------------------------------------------------------------------------------------
// USER: controls
//
// The standard control classes "BUTTON", "STATIC" and "EDIT".  Each tells its parent what
// happens through WM_COMMAND with the control's id in wParam and MAKELONG(control, notice) in
// lParam, and asks it for its colours through WM_CTLCOLOR with the DC in wParam and
// MAKELONG(control, CTLCOLOR_*) in lParam; the answer is the brush to fill with.
// ---------------------------------------------------------------------------------------------

// WM_CTLCOLOR kinds
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// WM_GETDLGCODE answers
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Button styles: one kind, BS_LEFTTEXT may be added
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_RADIOBUTTON 0x00000004L
#define BS_3STATE 0x00000005L
#define BS_AUTO3STATE 0x00000006L
#define BS_GROUPBOX 0x00000007L
#define BS_AUTORADIOBUTTON 0x00000009L
#define BS_LEFTTEXT 0x00000020L

#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)  // wParam 0 unchecked, 1 checked, 2 indeterminate (3-state)
#define BM_GETSTATE (WM_USER + 2)  // the check in bits 0-1, 0x0004 pushed, 0x0008 focused
#define BM_SETSTATE (WM_USER + 3)  // wParam nonzero: show pushed
#define BM_SETSTYLE (WM_USER + 4)  // wParam the new kind, lParam nonzero: redraw

#define BN_CLICKED 0

// Edit styles
#define ES_LEFT 0x00000000L
#define ES_CENTER 0x00000001L
#define ES_RIGHT 0x00000002L
#define ES_MULTILINE 0x00000004L
#define ES_UPPERCASE 0x00000008L
#define ES_LOWERCASE 0x00000010L
#define ES_PASSWORD 0x00000020L
#define ES_AUTOVSCROLL 0x00000040L
#define ES_AUTOHSCROLL 0x00000080L
#define ES_NOHIDESEL 0x00000100L
#define ES_READONLY 0x00000800L

#define EM_GETSEL (WM_USER + 0)  // MAKELONG(start, end)
#define EM_SETSEL (WM_USER + 1)  // lParam MAKELONG(start, end); end -1: to the end
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_REPLACESEL (WM_USER + 18)  // lParam: PtrToLParam of the text
#define EM_LIMITTEXT (WM_USER + 21)   // wParam characters; 0: the largest limit there is
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EM_SETPASSWORDCHAR (WM_USER + 28)  // wParam the character; 0 shows the text itself
#define EM_SETREADONLY (WM_USER + 31)

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501

// Static styles: one kind, SS_NOPREFIX may be added
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_GRAYFRAME 0x00000008L
#define SS_WHITEFRAME 0x00000009L
#define SS_SIMPLE 0x0000000BL
#define SS_LEFTNOWORDWRAP 0x0000000CL
#define SS_NOPREFIX 0x00000080L

#define STM_SETICON (WM_USER + 0)  // wParam the icon; answers the previous one
#define STM_GETICON (WM_USER + 1)

// ---------------------------------------------------------------------------------------------
// USER: scroll bars and combo boxes
//
// "SCROLLBAR" controls tell their parent what the mouse or keys ask for through WM_HSCROLL or
// WM_VSCROLL with the code in wParam and MAKELONG(position, control) in lParam; the position
// is that of the thumb for SB_THUMBTRACK and SB_THUMBPOSITION.  The control never moves its own
// thumb: the parent answers with SetScrollPos.  "COMBOBOX" and "LISTBOX" controls tell their
// parent through WM_COMMAND as the other controls do.
// ---------------------------------------------------------------------------------------------

// Scroll bar styles
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L

// Scroll codes
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// Which bar the scroll calls mean: a window's own bars, or the scroll bar control itself
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2

// A position outside the range is held at its nearest end.  SetScrollPos answers the previous
// position; a range of 0..0 is allowed.
INT WINAPI SetScrollPos(HWND hWnd, INT nBar, INT nPos, BOOL bRedraw);
INT WINAPI GetScrollPos(HWND hWnd, INT nBar);
void WINAPI SetScrollRange(HWND hWnd, INT nBar, INT nMinPos, INT nMaxPos, BOOL bRedraw);
void WINAPI GetScrollRange(HWND hWnd, INT nBar, LPINT lpMinPos, LPINT lpMaxPos);

// List box styles
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_HASSTRINGS 0x0040L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// List box messages.  Texts travel as PtrToLParam tokens.
// A list holds at most 32767 items; LB_ADDSTRING and LB_INSERTSTRING answer LB_ERRSPACE, and
// send LBN_ERRSPACE, when it is full.
#define LB_ADDSTRING (WM_USER + 1)     // the item's index, LB_ERR, LB_ERRSPACE
#define LB_INSERTSTRING (WM_USER + 2)  // wParam the index, -1 at the end
#define LB_DELETESTRING (WM_USER + 3)  // the number of items left, LB_ERR
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)  // wParam the index, -1 none; LB_ERR for -1 or a bad index
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)  // LB_ERR when none is selected
#define LB_GETTEXT (WM_USER + 10)   // copies the whole item; the caller sizes the buffer
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)  // as LB_FINDSTRING, then selects what it found
#define LB_GETTOPINDEX (WM_USER + 15)
// The first item after wParam (wrapping; -1 from the start) whose text begins with the given
// text, compared without regard to case.
#define LB_FINDSTRING (WM_USER + 16)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// Combo box styles
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L

// Combo box messages.  Texts travel as PtrToLParam tokens.
#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
#define CB_ADDSTRING (WM_USER + 3)     // the item's index, CB_ERR, CB_ERRSPACE (CBN_ERRSPACE)
#define CB_DELETESTRING (WM_USER + 4)  // the number of items left, CB_ERR
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)  // CB_ERR when none is selected
#define CB_GETLBTEXT (WM_USER + 8)  // copies the whole item; the caller sizes the buffer
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)  // as LB_FINDSTRING
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_SHOWDROPDOWN (WM_USER + 15)  // wParam TRUE opens the list, FALSE closes it
#define CB_GETDROPPEDSTATE (WM_USER + 23)
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
