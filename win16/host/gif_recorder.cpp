/*
 * Turns presented frames into the images of an animated GIF through giflib. Open or Create gets
 * the file, Start writes the header and takes the first full picture, Take adds changes and Finish
 * writes what is left and closes. An image is held back in `pixels_`, `palette_` and
 * `pendingArea_` until the next change tells how long it was shown. The first failure is kept in
 * `problem_`; from then on no more images are written, and Finish reports it.
 */
#include "win16/host/gif_recorder.h"

#include "win16/host/options.h"

#include <gif_lib.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace win16::host {
namespace {

constexpr uint16_t kLongestDelay = 65535;  // hundredths of a second, the most one frame can say

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty rectangle adds nothing, wherever it lies; without these checks a cleared one at (0, 0)
// would stretch the result to the top-left corner.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// A rectangle wholly outside comes back crossed, which IsEmpty recognises: on a width of 640, 650
// to 700 becomes 650 to 640.
RECT Clip(const RECT& r, int width, int height) {
  return RECT{static_cast<INT>(std::max<int>(r.left, 0)), static_cast<INT>(std::max<int>(r.top, 0)),
              static_cast<INT>(std::min<int>(r.right, width)),
              static_cast<INT>(std::min<int>(r.bottom, height))};
}

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "GIF error " + std::to_string(code);
}

}  // namespace

// Closes a file that Finish never reached; a failure here goes unreported.
GifRecorder::~GifRecorder() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

bool GifRecorder::Open(const std::string& path, std::string& problem) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    problem = "cannot write the recording " + Quoted(path, PATH_MAX) + ": " +
              (errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
    return false;
  }
  return Adopt(fd, path, problem);
}

bool GifRecorder::Create(const std::string& path, std::string& problem) {
  constexpr int kLastNumber = 999;
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  // A dot counts only after the last slash: "run.gif" leads to "run-1.gif", but "shots.d/run" to
  // "shots.d/run-1".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : "";
  for (int number = 0; number <= kLastNumber; ++number) {
    const std::string name =
        number == 0 ? path : stem + "-" + std::to_string(number) + extension;
    // O_EXCL makes the test for a free name and the creation one step, so nobody can take the name
    // in between.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return Adopt(fd, name, problem);
    // Only a taken name is worth another number; a missing directory, say, would fail the same way
    // for all of them.
    if (errno != EEXIST) {
      problem =
          "cannot write the recording " + Quoted(name, PATH_MAX) + ": " + std::strerror(errno);
      return false;
    }
  }
  problem = "cannot write the recording: " + Quoted(path, PATH_MAX) + " and " +
            Quoted(stem + "-1" + extension, PATH_MAX) + " to " +
            Quoted(stem + "-" + std::to_string(kLastNumber) + extension, PATH_MAX) +
            " are all taken";
  return false;
}

// Takes over `fd` either way: it is closed here on failure, and otherwise by giflib together with
// `gif_`.
bool GifRecorder::Adopt(int fd, const std::string& path, std::string& problem) {
  int error = 0;
  gif_ = EGifOpenFileHandle(fd, &error);
  if (!gif_) {
    close(fd);
    problem = "cannot write the recording " + Quoted(path, PATH_MAX) + ": " + GifError(error);
    return false;
  }
  path_ = path;
  return true;
}

void GifRecorder::Start(const gdi::Screen& screen, uint64_t ms) {
  if (!gif_) return;
  width_ = screen.width;
  height_ = screen.height;
  pixels_ = screen.pixels;
  palette_ = screen.palette;
  // The whole screen is marked as changed, so that the first image covers the full canvas that
  // later ones draw over in part.
  pendingArea_ = RECT{0, 0, static_cast<INT>(width_), static_cast<INT>(height_)};
  pending_ = true;
  pendingStart_ = ms / 10;

  // Frames carry their own colour maps, so the screen has none.  The application extension makes
  // viewers loop the animation forever.
  static const uint8_t kLoopForever[3] = {1, 0, 0};
  // Has to come before the screen descriptor, with which giflib writes the version; extensions
  // belong to GIF89a.
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) == GIF_ERROR ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    Fail();
  }
}

void GifRecorder::Take(const Frame& frame, uint64_t ms) {
  if (!gif_ || !problem_.empty()) return;
  const gdi::Screen& screen = frame.screen;
  RECT changed = Clip(frame.changed, width_, height_);
  if (!frame.paletteChanged && IsEmpty(changed)) return;

  // Delays in whole hundredths: each frame's delay is counted from the total so far, so the
  // remainders add up instead of being lost.
  uint64_t start = ms / 10;
  // Has to run before the new pixels and palette are copied in, since WriteImage reads the old
  // picture from them. Changes at 0, 15 and 30 ms start at 0, 1 and 3 hundredths, giving delays of
  // 1 and 2, which add up to the true 30 ms.
  if (pending_ && start > pendingStart_) WritePending(start);
  if (!pending_) {
    pending_ = true;
    pendingStart_ = start;
    pendingArea_ = RECT{};
  }

  if (frame.paletteChanged) {
    palette_ = screen.palette;
    // Pixels with unchanged values may still look different under the new palette, so the image
    // must cover them all.
    changed = RECT{0, 0, static_cast<INT>(width_), static_cast<INT>(height_)};
  }
  for (int y = changed.top; y < changed.bottom; ++y) {
    size_t row = static_cast<size_t>(y) * width_;
    std::copy(screen.pixels.begin() + row + changed.left,
              screen.pixels.begin() + row + changed.right, pixels_.begin() + row + changed.left);
  }
  pendingArea_ = Union(pendingArea_, changed);
}

bool GifRecorder::Finish(uint64_t ms, std::string& problem) {
  if (!gif_) return problem_.empty();
  // The maximum keeps the delay from wrapping below zero should `ms` lie before the pending
  // frame's start.
  if (pending_ && problem_.empty()) WritePending(std::max(ms / 10, pendingStart_));
  int error = 0;
  if (EGifCloseFile(gif_, &error) == GIF_ERROR && problem_.empty()) {
    problem_ = "cannot write the recording " + Quoted(path_, PATH_MAX) + ": " + GifError(error);
  }
  // Keeps the destructor from closing the file again; a second Finish just returns the outcome.
  gif_ = nullptr;
  problem = problem_;
  return problem_.empty();
}

void GifRecorder::WritePending(uint64_t untilCentiseconds) {
  pending_ = false;
  uint64_t delay = untilCentiseconds - pendingStart_;
  WriteImage(pendingArea_, static_cast<uint16_t>(std::min<uint64_t>(delay, kLongestDelay)));
  // A hold longer than one delay can say continues in one-pixel frames that change nothing.
  const RECT corner{0, 0, 1, 1};
  // A hold of 70000 hundredths becomes 65535 on the image itself and 4465 on one corner frame.
  for (delay -= std::min<uint64_t>(delay, kLongestDelay); delay > 0 && problem_.empty();) {
    uint16_t part = static_cast<uint16_t>(std::min<uint64_t>(delay, kLongestDelay));
    WriteImage(corner, part);
    delay -= part;
  }
}

// Writes `area` of the held picture as one image, the delay going ahead of it in a graphics
// control extension.
void GifRecorder::WriteImage(const RECT& area, uint16_t delay) {
  if (!problem_.empty()) return;
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // later frames draw over this one
  control.UserInputFlag = false;
  control.DelayTime = delay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);

  GifColorType colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = GifColorType{palette_[i].peRed, palette_[i].peGreen, palette_[i].peBlue};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours);
  if (!map) return Fail();

  int width = area.right - area.left;
  bool ok = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
            EGifPutImageDesc(gif_, area.left, area.top, width, area.bottom - area.top, false,
                             map) != GIF_ERROR;
  for (int y = area.top; ok && y < area.bottom; ++y) {
    // Rows lie in a buffer as wide as the screen, not the area: with a width of 640, an area at
    // left 10, top 2 starts at index 1290.
    GifPixelType* row = pixels_.data() + static_cast<size_t>(y) * width_ + area.left;
    ok = EGifPutLine(gif_, row, width) != GIF_ERROR;
  }
  // Freed on success and failure alike, as giflib keeps its own copy of the map.
  GifFreeMapObject(map);
  if (!ok) Fail();
}

// Puts the reason into `problem_`. For a failed write giflib's code says no more than that, so
// errno supplies the cause, such as a full disk.
void GifRecorder::Fail() {
  int error = gif_ ? gif_->Error : 0;
  problem_ = "cannot write the recording " + Quoted(path_, PATH_MAX) + ": " +
             (error == E_GIF_ERR_WRITE_FAILED ? std::string(std::strerror(errno)) : GifError(error));
}

}  // namespace win16::host
