// What the leak checker of sanitized test programs is not to report: libdbus keeps its global
// state until dbus_shutdown, which SDL leaves to the program and the program leaves alone, since
// other libraries of a process may still use D-Bus.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
