// The program's resources, laid out as its resource script and module definition file would hold
// them: the icon, the string table, and the module's name and description.
#include "resources/resource_ids.h"

#include <win16/win16.h>

namespace gyrell {

// IDI_GYRELL ICON: a whirl of coloured rings on black, in the 16 VGA colours.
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

static const ICONRESOURCE iconTable[] = {
    {IDI_GYRELL, gyrellIconRows},
};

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

}  // namespace gyrell

// NAME GYRELL, DESCRIPTION 'SCRNSAVE : KX Gyrell'
extern const MODULEDEFINITION ModuleDefinition = {
    "GYRELL",
    "SCRNSAVE : KX Gyrell",
    gyrell::stringTable,
    sizeof gyrell::stringTable / sizeof gyrell::stringTable[0],
    gyrell::iconTable,
    sizeof gyrell::iconTable / sizeof gyrell::iconTable[0],
    nullptr,
    0,
};
