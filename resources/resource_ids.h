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

}  // namespace gyrell
