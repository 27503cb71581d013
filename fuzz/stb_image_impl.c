// The picture decoder's implementation, compiled into the fuzz build only.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
