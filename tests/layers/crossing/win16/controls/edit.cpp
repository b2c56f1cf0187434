// Reaches a GL library.
#include <EGL/egl.h>
#include <string>
