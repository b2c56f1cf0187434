// Build-time tool: writes the program's own icon resource as a PNG for the desktop's icon theme.
//   gyrell_icon_png SIZE FILE
// The icon, 32 x 32 pixels in the sixteen VGA colours, is scaled to SIZE x SIZE by taking for
// every pixel the icon's pixel under its centre (no blending, so the picture stays as sharp as
// the period's icon was), and written as 8-bit RGBA, the transparent pixels transparent.

#include "win16/user/icon_pixels.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The icon at `size` x `size`, in PNG's byte order (R, G, B, A).
std::vector<png_byte> ScaledRgba(const std::vector<uint32_t>& argb, int size) {
  using win16::user::kIconSize;
  std::vector<png_byte> rgba(size_t(size) * size_t(size) * 4);
  png_byte* out = rgba.data();
  for (int y = 0; y < size; ++y) {
    const int sy = (2 * y + 1) * kIconSize / (2 * size);
    for (int x = 0; x < size; ++x) {
      const int sx = (2 * x + 1) * kIconSize / (2 * size);
      const uint32_t pixel = argb[size_t(sy) * kIconSize + size_t(sx)];
      *out++ = png_byte(pixel >> 16);
      *out++ = png_byte(pixel >> 8);
      *out++ = png_byte(pixel);
      *out++ = png_byte(pixel >> 24);
    }
  }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  const int size = argc == 3 ? std::atoi(argv[1]) : 0;
  if (size < 1 || size > 1024) {
    std::fprintf(stderr, "usage: gyrell_icon_png SIZE FILE (SIZE 1 to 1024)\n");
    return 2;
  }
  const ICONRESOURCE* icon = win16::user::ProgramIcon(ModuleDefinition);
  if (!icon) {
    std::fprintf(stderr, "gyrell_icon_png: the program has no icon\n");
    return 1;
  }
  const std::vector<png_byte> rgba = ScaledRgba(win16::user::IconArgb(*icon), size);

  // Written beside the file and renamed, so that a failed run leaves no half-written picture.
  const std::string file = argv[2], temporary = file + ".tmp";
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(size);
  image.height = png_uint_32(size);
  image.format = PNG_FORMAT_RGBA;
  const char* why = nullptr;
  if (!png_image_write_to_file(&image, temporary.c_str(), 0, rgba.data(), 0, nullptr)) {
    why = image.message;
  } else if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    why = std::strerror(errno);
  }
  if (!why) return 0;
  std::fprintf(stderr, "gyrell_icon_png: cannot write %s: %s\n", file.c_str(), why);
  std::remove(temporary.c_str());
  return 1;
}
