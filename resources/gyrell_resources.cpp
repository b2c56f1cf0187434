// The program's resources, laid out as its resource script and module definition file would hold
// them: the icon, the string table, the dialog templates, and the module's name and description.
#include "resources/resource_ids.h"

#include <win16/win16.h>

namespace gyrell {

// IDI_GYRELL ICON: a whirl of coloured rings on black, in the 16 VGA colours.
// clang-format off
static const char* const gyrellIconRows[32] = {
    "..............0000..............",
    "..........0000000C0000..........",
    "........00EEEEEEEEE0CC00........",
    ".......0EEEEEEEEEEEEE0CC0.......",
    ".....00EE0AAAAAAA0EEEE0CC00.....",
    "....00E0AAAAAAAAAAA0EEE0CC00....",
    "....00AAAAA00000AAAAAEEE0CC0....",
    "...00AAA0BBBBBBBBB0AAAEEECCC0...",
    "..00AAA0BBBBBBBBBBB0AAAEE0CC00..",
    "..0AAA0BBB0999990BBB0AA0EECCC0..",
    ".0AAA0BB0999999999BBBAAAEE0CCD0.",
    ".0AA0BB099900D00999BB0AAEE0CC00.",
    ".0AABBB9990DDDDDD990BBAA0EECC00.",
    ".0A0BB0990DDD00DD090BBAA0EECC00.",
    "0AABBB990DD0CCCFF090BBAA0EECC0D0",
    "0AABB099DDDCC0FFFF9BB0AAEEECC0D0",
    "0A0BB999DD0CCEFFFF0BBAAAEE0CCDD0",
    "0A0BB990DDCC0E0FFBBB0AA0EECCCDD0",
    ".00BB990DDCC0E0AA00AAA0EE0CC0D0.",
    ".00BB990DDCC0EEAAAAAA0EEECCCDD0.",
    ".00BB099DD0CCEEE00A00EEE0CC0DD0.",
    ".0ABB099DDDCCCEEEEEEEEE0CC0DDD0.",
    "..0BBB990DD0CCC0EEEEE0CCC0DDD0..",
    "..00BB099DDD0CCCCCCCCCCC0DDD00..",
    "...0BBB999DDD0CCCCCCCCC0DDD00...",
    "....0BB0999DDDDD00000DDDDD00....",
    "....00BB09990DDDDDDDDDDD0900....",
    ".....00BB099990DDDDDDD09900.....",
    ".......0BB099999999999990.......",
    "........00BB099999999900........",
    "..........0000B0000000..........",
    "..............0000..............",
};
// clang-format on

static const ICONRESOURCE iconTable[] = {
    {IDI_GYRELL, gyrellIconRows},
};

// Each text carries its own id, so its place in the table does not number it. Besides messages,
// the table holds the profile's file, section and entry names; a renamed section or entry no
// longer finds values saved under the old name. The names of the end byte and of the saved presets
// are not here but in the code that uses them.
static const STRINGRESOURCE stringTable[] = {
    {IDS_SAVERNAME, "KX Gyrell"},
    {IDS_PROTECTEDENTRY, "PWProtected"},
    {IDS_PROFILEFILE, "control.ini"},
    {IDS_PASSWORDSECTION, "ScreenSaver"},
    {IDS_PASSWORDENTRY, "Password"},
    {IDS_PASSWORDMISMATCH,
     "The values for New Password and Retype New Password do not match.\n\nTry again."},
    {IDS_CHANGEPASSWORDCAPTION, "Change Password"},
    {IDS_WRONGOLDPASSWORD,
     "The value for Old Password is not correct.\n\nCheck your screen-saver password, and then "
     "try again."},
    {IDS_SETTINGSSECTION, "Screen Saver.Gyrell"},
    {IDS_HELPMEMORY,
     "Not enough memory to start Help.\n\nQuit one or more applications to increase available "
     "memory, and then try again."},
    {IDS_HELPFILE, "control.hlp"},
};

// ---------------------------------------------------------------------------------------------
// Password dialogs: DLG_GETPASSWORD 2001, DLG_INVALIDPASSWORD 110, DLG_CHANGEPASSWORD 2000.
// Each dialog sets its own title when it starts; the first two captions are placeholders.
// ---------------------------------------------------------------------------------------------

const DWORD passwordDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
const DWORD textStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;  // LTEXT
const DWORD iconStyle = WS_CHILD | WS_VISIBLE | SS_ICON;             // ICON
// ES_PASSWORD masks only what is drawn; reading the box still returns the typed text. The length
// limit is not part of the style and is set when the dialog starts. In the prompt this box is the
// first tab stop and so receives the initial focus; an earlier tab stop would take it.
const DWORD passwordBoxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD;
// Enter presses the default button, so a dialog should have just one. The change dialog moves that
// role between OK and Cancel at run time with DM_SETDEFID.
const DWORD defButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
// Escape reaches the dialog procedure as the same IDCANCEL command that a click on Cancel sends,
// so the button must keep that id.
const DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// DLG_GETPASSWORD DIALOG 250, 175, 170, 96
static const DLGITEMRESOURCE getPasswordItems[] = {
    {"The screen saver you are using is password protected.  You must type in the screen saver "
     "password to turn off the screen saver.",
     IDC_STATIC, "STATIC", textStyle, 31, 3, 140, 40},
    {"Password:", IDC_PASSWORDLABEL, "STATIC", textStyle, 31, 45, 40, 14},
    {"", IDC_PASSWORD, "EDIT", passwordBoxStyle, 71, 45, 80, 14},
    {"OK", IDOK, "BUTTON", defButtonStyle, 31, 66, 40, 14},
    {"Cancel", IDCANCEL, "BUTTON", buttonStyle, 111, 66, 40, 14},
    {"", IDC_ICON, "STATIC", iconStyle, 3, 3, 32, 32},
};

// DLG_INVALIDPASSWORD DIALOG 8, 16, 174, 79
static const DLGITEMRESOURCE invalidPasswordItems[] = {
    {"", IDC_ICON, "STATIC", iconStyle, 3, 3, 0, 0},
    {"Incorrect password;\n\nCheck your screen saver password and try again.", IDC_STATIC, "STATIC",
     textStyle, 40, 3, 130, 40},
    {"OK", IDOK, "BUTTON", defButtonStyle, 70, 50, 40, 14},
};

// DLG_CHANGEPASSWORD DIALOG 8, 16, 174, 79
static const DLGITEMRESOURCE changePasswordItems[] = {
    {"&Old Password:", IDC_OLDLABEL, "STATIC", textStyle, 4, 3, 80, 14},
    {"", IDC_OLDPASSWORD, "EDIT", passwordBoxStyle, 84, 3, 80, 14},
    {"&New Password:", IDC_NEWLABEL, "STATIC", textStyle, 4, 21, 80, 14},
    {"", IDC_NEWPASSWORD, "EDIT", passwordBoxStyle, 84, 21, 80, 14},
    {"&Retype New Password:", IDC_RETYPELABEL, "STATIC", textStyle, 4, 39, 80, 14},
    {"", IDC_RETYPEPASSWORD, "EDIT", passwordBoxStyle, 84, 39, 80, 14},
    {"OK", IDOK, "BUTTON", defButtonStyle, 4, 59, 40, 14},
    {"&Help", IDC_HELPBUTTON, "BUTTON", buttonStyle, 64, 59, 40, 14},
    {"Cancel", IDCANCEL, "BUTTON", buttonStyle, 124, 59, 40, 14},
};

// ---------------------------------------------------------------------------------------------
// Setup dialog: DLG_SCRNSAVECONFIGURE 2003.
// ---------------------------------------------------------------------------------------------

const DWORD setupDialogStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
// The base of every setup control: WS_CHILD places it inside the dialog, and without WS_VISIBLE it
// would be created hidden.
const DWORD setupChild = WS_CHILD | WS_VISIBLE;
// Disabled, so the box shows a number but takes neither typing nor focus. It belongs to the slider
// on the same row: the Spasticity slider starts at 70 and is 78 wide, ending at 148, four units
// before its box at 152.
const DWORD numberBoxStyle = setupChild | ES_LEFT | WS_BORDER | WS_DISABLED;
// A scroll bar that is a control of its own, which is why its position is read with SB_CTL. A
// template cannot hold its range, so that must be set at run time. It has no WS_TABSTOP, so Tab
// passes it by.
const DWORD sliderStyle = setupChild | SBS_HORZ;
// Only draws a frame and a title; it does not own the controls inside, so moving the frame means
// moving them too. The Effects frame runs from 2 to 132, and its last control, Shifted, ends at
// 110 + 13 = 123.
const DWORD groupBoxStyle = setupChild | BS_GROUPBOX;
// Choosing one button clears the others of its group, which reaches from one WS_GROUP control to
// the next. The five effects share the group that begins at OK, so a WS_GROUP among them would
// allow two choices at once. Arrow keys follow the list order, in which Random precedes Smooth
// although it is drawn below Coarse.
const DWORD effectStyle = setupChild | BS_AUTORADIOBUTTON;
// The button toggles its own check mark on a click, so the code need only read the state, as
// SavePreset does for Shifted.
const DWORD checkBoxStyle = setupChild | BS_AUTOCHECKBOX | WS_TABSTOP;
// The setup dialog's OK button spells out its style instead, because it needs BS_DEFPUSHBUTTON and
// also starts a group.
const DWORD setupButtonStyle = setupChild | BS_PUSHBUTTON | WS_TABSTOP;
// Right-aligned so the names end beside the sliders: 6 + 60 = 66, four units before the sliders at
// 70. The two duration labels add WS_GROUP, and the first of them closes the group that holds the
// effect buttons.
const DWORD labelStyle = setupChild | SS_RIGHT;

// DLG_SCRNSAVECONFIGURE DIALOG 34, 32, 289, 187
static const DLGITEMRESOURCE setupItems[] = {
    {"", IDC_SPASTICITYBOX, "EDIT", numberBoxStyle, 152, 32, 26, 12},
    {"", IDC_AMPLITUDEBOX, "EDIT", numberBoxStyle, 152, 48, 26, 12},
    {"", IDC_IMAGEDURATIONBOX, "EDIT", numberBoxStyle | ES_AUTOHSCROLL, 152, 64, 26, 12},
    {"OK", IDOK, "BUTTON", setupChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 239, 6, 46, 26},
    {"Cancel", IDCANCEL, "BUTTON", setupButtonStyle, 239, 36, 46, 26},
    {"", IDC_SPASTICITYBAR, "SCROLLBAR", sliderStyle, 70, 32, 78, 12},
    {"", IDC_AMPLITUDEBAR, "SCROLLBAR", sliderStyle, 70, 48, 78, 12},
    {"", IDC_IMAGEDURATIONBAR, "SCROLLBAR", sliderStyle, 70, 64, 78, 12},
    {"Control Settings", IDC_STATIC, "BUTTON", groupBoxStyle, 4, 2, 180, 96},
    {"Password Options", IDC_STATIC, "BUTTON", groupBoxStyle, 188, 136, 97, 47},
    {"&Set Password...", IDC_SETPASSWORD, "BUTTON", setupButtonStyle, 193, 163, 86, 15},
    {"&Password Protected", IDC_PROTECTED, "BUTTON", checkBoxStyle, 195, 145, 77, 16},
    {"", IDC_POINTSBOX, "EDIT", numberBoxStyle, 152, 16, 26, 12},
    {"", IDC_POINTSBAR, "SCROLLBAR", sliderStyle, 70, 16, 78, 12},
    {"", IDC_PALETTEDURATIONBOX, "EDIT", numberBoxStyle | ES_AUTOHSCROLL, 152, 80, 26, 12},
    {"", IDC_PALETTEDURATIONBAR, "SCROLLBAR", sliderStyle, 70, 80, 78, 12},
    {"Effects", IDC_STATIC, "BUTTON", groupBoxStyle, 188, 2, 48, 130},
    {"Ramp", IDC_RAMP, "BUTTON", effectStyle, 194, 15, 40, 16},
    {"Fade", IDC_FADE, "BUTTON", effectStyle, 194, 34, 40, 16},
    {"Random", IDC_RANDOM, "BUTTON", effectStyle, 194, 91, 40, 16},
    {"Smooth", IDC_SMOOTH, "BUTTON", effectStyle, 194, 53, 40, 16},
    {"Coarse", IDC_COARSE, "BUTTON", effectStyle, 194, 72, 40, 16},
    {"Shifted", IDC_SHIFTED, "BUTTON", checkBoxStyle, 194, 110, 38, 13},
    {"", IDC_PRESETS, "COMBOBOX", setupChild | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 9,
     111, 170, 132},
    {"Save/Restore Control Settings", IDC_STATIC, "BUTTON", groupBoxStyle, 4, 98, 180, 49},
    {"Save Selection", IDC_SAVEPRESET, "BUTTON", setupButtonStyle, 9, 129, 84, 12},
    {"", IDC_VIDEONOTE, "EDIT", setupChild | ES_MULTILINE | ES_READONLY | WS_BORDER, 3, 152, 180,
     31},
    {"Delete Selection", IDC_DELETEPRESET, "BUTTON", setupButtonStyle, 96, 129, 84, 12},
    {"Points on edge", IDC_STATIC, "STATIC", labelStyle, 6, 17, 60, 12},
    {"Spasticity", IDC_STATIC, "STATIC", labelStyle, 6, 33, 60, 12},
    {"Amplitude", IDC_STATIC, "STATIC", labelStyle, 6, 49, 60, 12},
    {"Image Duration", IDC_STATIC, "STATIC", labelStyle | WS_GROUP, 6, 65, 60, 12},
    {"Palette Duration", IDC_STATIC, "STATIC", labelStyle | WS_GROUP, 6, 81, 60, 12},
};

// Expands to two initialisers, the array and its element count, so the count follows when an item
// is added; getPasswordItems gives 6. It needs a real array, since sizeof on a pointer would yield
// a wrong count.
#define ITEMS(items) items, sizeof items / sizeof items[0]

static const DIALOGRESOURCE dialogTable[] = {
    {DLG_GETPASSWORD, passwordDialogStyle, 250, 175, 170, 96, "Password", 8, "MS Sans Serif",
     ITEMS(getPasswordItems)},
    {DLG_INVALIDPASSWORD, passwordDialogStyle, 8, 16, 174, 79, "Password", 8, "MS Sans Serif",
     ITEMS(invalidPasswordItems)},
    {DLG_CHANGEPASSWORD, passwordDialogStyle, 8, 16, 174, 79, "Change Password", 8, "MS Sans Serif",
     ITEMS(changePasswordItems)},
    {DLG_SCRNSAVECONFIGURE, setupDialogStyle, 34, 32, 289, 187, "Gyrell Setup", 8, "Helv",
     ITEMS(setupItems)},
};

#undef ITEMS

}  // namespace gyrell

// NAME GYRELL, DESCRIPTION 'SCRNSAVE : KX Gyrell'
extern const MODULEDEFINITION ModuleDefinition = {
    "GYRELL",
    "SCRNSAVE : KX Gyrell",
    gyrell::stringTable,
    sizeof gyrell::stringTable / sizeof gyrell::stringTable[0],
    gyrell::iconTable,
    sizeof gyrell::iconTable / sizeof gyrell::iconTable[0],
    gyrell::dialogTable,
    sizeof gyrell::dialogTable / sizeof gyrell::dialogTable[0],
};
