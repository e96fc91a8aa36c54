// The version of the library that is loaded.
#include <zederi9/version.h>

extern "C" SECTAB_API const char* sectab_version(void) { return ZEDERI9_VERSION_STRING; }
