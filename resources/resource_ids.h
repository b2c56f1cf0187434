// Numbers of the program's resources, shared by the resource data and the code that loads them.
#pragma once

#include <win16/win16.h>

namespace gyrell {

// String table
const UINT IDS_SAVERNAME = 1;
const UINT IDS_PROTECTEDENTRY = 1000;
const UINT IDS_PROFILEFILE = 1001;
const UINT IDS_PASSWORDSECTION = 1002;
const UINT IDS_PASSWORDENTRY = 1003;
const UINT IDS_PASSWORDMISMATCH = 1004;
const UINT IDS_CHANGEPASSWORDCAPTION = 1005;
const UINT IDS_WRONGOLDPASSWORD = 1006;
const UINT IDS_SETTINGSSECTION = 1007;
const UINT IDS_HELPMEMORY = 1008;
const UINT IDS_HELPFILE = 1009;

// Icons: the program's one icon group, and the number the saver window class asks for.
const UINT IDI_GYRELL = 102;
const UINT IDI_SAVERCLASS = 100;

// Dialog templates
const UINT DLG_GETPASSWORD = 2001;
const UINT DLG_SCRNSAVECONFIGURE = 2003;

// Password dialogs: the prompt (2001), the wrong-password box (110), change password (2000)
const UINT DLG_INVALIDPASSWORD = 110;
const UINT DLG_CHANGEPASSWORD = 2000;
const INT IDC_STATIC = -1;  // a control the code never addresses
const INT IDC_OLDLABEL = 100;
const INT IDC_NEWLABEL = 101;
const INT IDC_RETYPELABEL = 102;
const INT IDC_PASSWORDLABEL = 103;
const INT IDC_OLDPASSWORD = 104;
const INT IDC_NEWPASSWORD = 105;
const INT IDC_RETYPEPASSWORD = 106;
const INT IDC_PASSWORD = 107;
const INT IDC_ICON = 108;
const INT IDC_HELPBUTTON = 109;

// Setup dialog (2003): number boxes, sliders, effect buttons, presets and the password options
const INT IDC_SPASTICITYBOX = 102;
const INT IDC_AMPLITUDEBOX = 103;
const INT IDC_POINTSBOX = 104;
const INT IDC_PROTECTED = 108;
const INT IDC_SETPASSWORD = 109;
const INT IDC_IMAGEDURATIONBOX = 1005;
const INT IDC_PALETTEDURATIONBOX = 1006;
const INT IDC_SPASTICITYBAR = 1007;
const INT IDC_AMPLITUDEBAR = 1008;
const INT IDC_IMAGEDURATIONBAR = 1009;
const INT IDC_POINTSBAR = 1010;
const INT IDC_PALETTEDURATIONBAR = 1011;
const INT IDC_RAMP = 1012;
const INT IDC_FADE = 1013;
const INT IDC_RANDOM = 1014;
const INT IDC_SMOOTH = 1016;
const INT IDC_COARSE = 1017;
const INT IDC_SHIFTED = 1018;
const INT IDC_PRESETS = 1019;
const INT IDC_SAVEPRESET = 1021;
const INT IDC_VIDEONOTE = 1022;
const INT IDC_DELETEPRESET = 1023;

}  // namespace gyrell
