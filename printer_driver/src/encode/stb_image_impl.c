/* stb_image compiled once, for the formats the picture calls take; pictures come from memory. */
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "stb_image.h"
