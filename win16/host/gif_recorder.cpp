#include "win16/host/gif_recorder.h"

#include "win16/host/options.h"

#include <gif_lib.h>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace win16::host {
namespace {

constexpr uint16_t kLongestDelay = 65535;  // hundredths of a second, the most one frame can say
constexpr size_t kBlock = 64 * 1024;       // bytes written at a time
constexpr int kLastNumber = 999;           // NAME-999.EXT, the last name a fresh recording takes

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

std::string CannotWrite(const std::string& path, const std::string& why) {
  return "cannot write the recording " + Quoted(path, PATH_MAX) + ": " + why;
}

// Why a file of this kind cannot be the recording, or nothing when it can: a link may lead
// anywhere, and opening or writing a FIFO or a socket waits for whoever is at the other end.
const char* Unfit(mode_t mode) {
  if (S_ISLNK(mode)) return "it is a symbolic link";
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISFIFO(mode)) return "it is a FIFO";
  if (S_ISSOCK(mode)) return "it is a socket";
  if (S_ISREG(mode) || S_ISCHR(mode) || S_ISBLK(mode)) return nullptr;
  return "it is not a file";
}

// NAME.EXT as NAME-number.EXT; itself for 0.
std::string Numbered(const std::string& name, int number) {
  if (number == 0) return name;
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  return stem + "-" + std::to_string(number) + extension;
}

}  // namespace

GifRecorder::~GifRecorder() { Abandon(); }

Done GifRecorder::Open(const std::string& path) {
  path_ = path;
  struct stat st {};
  std::optional<mode_t> mode;
  if (lstat(path.c_str(), &st) == 0) {
    if (const char* why = Unfit(st.st_mode)) {
      return Problem::Failed(CannotWrite(path, why));
    }
    if (!S_ISREG(st.st_mode)) return OpenDevice(path);
    // The file is replaced, not written into, so it is not opened; but a file the user may not
    // write stays a file the recording does not replace.
    if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      return Problem::Failed(CannotWrite(path, std::strerror(errno)));
    }
    mode = st.st_mode & 0777;
  } else if (errno != ENOENT) {
    return Problem::Failed(CannotWrite(path, std::strerror(errno)));
  }
  if (Done opened = OpenDirectory(path); !opened) return opened;
  if (Done made = MakeTemporary(mode); !made) return made;
  return Adopt();
}

Done GifRecorder::Create(const std::string& path) {
  fresh_ = true;
  if (Done opened = OpenDirectory(path); !opened) return opened;
  const std::string prefix = path.substr(0, path.size() - name_.size());
  for (number_ = 0; number_ <= kLastNumber; ++number_) {
    path_ = prefix + Numbered(name_, number_);
    struct stat st {};
    if (fstatat(directory_, Numbered(name_, number_).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
      continue;
    }
    if (errno != ENOENT) {
      return Problem::Failed(CannotWrite(path_, std::strerror(errno)));
    }
    if (Done made = MakeTemporary(std::nullopt); !made) return made;
    return Adopt();
  }
  return Problem::Failed("cannot write the recording: " + Quoted(path, PATH_MAX) + " and " +
                         Quoted(prefix + Numbered(name_, 1), PATH_MAX) + " to " +
                         Quoted(prefix + Numbered(name_, kLastNumber), PATH_MAX) +
                         " are all taken");
}

Done GifRecorder::OpenDirectory(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : path.substr(0, slash);
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name_.empty() || name_ == "." || name_ == "..") {
    return Problem::Failed(CannotWrite(path, "it is a directory"));
  }
  directory_ = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory_ < 0) {
    return Problem::Failed(CannotWrite(path, std::strerror(errno)));
  }
  return {};
}

Done GifRecorder::OpenDevice(const std::string& path) {
  // Without blocking: a device that would wait fails instead, and so does a device that was
  // swapped for a FIFO since it was looked at.
  fd_ = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  const char* why = nullptr;
  if (fd_ < 0) {
    why = errno == ELOOP ? Unfit(S_IFLNK) : std::strerror(errno);
  } else if (fstat(fd_, &st) != 0) {
    why = std::strerror(errno);
  } else if ((why = Unfit(st.st_mode)) == nullptr && S_ISREG(st.st_mode)) {
    why = "it was replaced while it was opened";
  }
  if (why) {
    Problem problem = Problem::Failed(CannotWrite(path, why));
    Abandon();
    return problem;
  }
  return Adopt();
}

Done GifRecorder::MakeTemporary(std::optional<mode_t> mode) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // The name's start, short enough that the whole stays within a name's longest.
  const std::string stem = "." + name_.substr(0, 200) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) break;
    temporary_ = stem;
    for (unsigned char r : random) temporary_ += kLetters[r % (sizeof kLetters - 1)];
    fd_ = openat(directory_, temporary_.c_str(),
                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode.value_or(0666));
    if (fd_ >= 0) {
      // A file that is replaced keeps its mode, as one written over would, the umask aside.
      if (mode) fchmod(fd_, *mode);
      return {};
    }
    if (errno != EEXIST) break;
  }
  const int error = errno;
  temporary_.clear();
  Problem problem = Problem::Failed(CannotWrite(path_, std::strerror(error)));
  Abandon();
  return problem;
}

Done GifRecorder::Adopt() {
  int error = 0;
  gif_ = EGifOpen(this, Output, &error);
  if (!gif_) {
    Problem problem = Problem::Failed(CannotWrite(path_, GifError(error)));
    Abandon();
    return problem;
  }
  buffer_.reserve(kBlock);
  return {};
}

int GifRecorder::Output(GifFileType* gif, const uint8_t* bytes, int length) {
  auto* self = static_cast<GifRecorder*>(gif->UserData);
  if (self->writeError_ != 0) return 0;
  self->buffer_.insert(self->buffer_.end(), bytes, bytes + length);
  if (self->buffer_.size() >= kBlock && !self->Flush()) return 0;
  return length;
}

bool GifRecorder::Flush() {
  if (writeError_ != 0) return false;
  const uint8_t* data = buffer_.data();
  size_t size = fd_ >= 0 ? buffer_.size() : 0;
  while (size > 0) {
    const ssize_t n = write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      writeError_ = errno;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  buffer_.clear();
  return writeError_ == 0;
}

void GifRecorder::Start(const gdi::Screen& screen, uint64_t ms) {
  if (!gif_) return;
  started_ = true;
  width_ = screen.width;
  height_ = screen.height;
  pixels_ = screen.pixels;
  palette_ = screen.palette;
  pendingArea_ = RECT{0, 0, static_cast<INT>(width_), static_cast<INT>(height_)};
  pending_ = true;
  pendingStart_ = ms / 10;

  // Frames carry their own colour maps, so the screen has none.  The application extension makes
  // viewers loop the animation forever.
  static const uint8_t kLoopForever[3] = {1, 0, 0};
  EGifSetGifVersion(gif_, true);
  if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) == GIF_ERROR ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    Fail();
  }
}

void GifRecorder::Take(const ScreenChanges& frame, uint64_t ms) {
  if (!gif_ || !problem_.empty()) return;
  const gdi::Screen& screen = frame.screen;
  RECT changed = Clip(frame.changed, width_, height_);
  if (!frame.paletteChanged && IsEmpty(changed)) return;

  // Delays in whole hundredths: each frame's delay is counted from the total so far, so the
  // remainders add up instead of being lost.
  uint64_t start = ms / 10;
  if (pending_ && start > pendingStart_) WritePending(start);
  if (!pending_) {
    pending_ = true;
    pendingStart_ = start;
    pendingArea_ = RECT{};
  }

  if (frame.paletteChanged) {
    palette_ = screen.palette;
    changed = RECT{0, 0, static_cast<INT>(width_), static_cast<INT>(height_)};
  }
  for (int y = changed.top; y < changed.bottom; ++y) {
    size_t row = static_cast<size_t>(y) * width_;
    std::copy(screen.pixels.begin() + row + changed.left,
              screen.pixels.begin() + row + changed.right, pixels_.begin() + row + changed.left);
  }
  pendingArea_ = Union(pendingArea_, changed);
}

Done GifRecorder::Finish(uint64_t ms) {
  if (!gif_ || !started_) {
    Abandon();
    return FirstFailure();
  }
  if (pending_ && problem_.empty()) WritePending(std::max(ms / 10, pendingStart_));
  int error = 0;
  if (EGifCloseFile(std::exchange(gif_, nullptr), &error) == GIF_ERROR) Fail(GifError(error));
  // The file's bytes are on the disk before it takes the name, so that the name never stands for
  // less than a whole recording.
  if (problem_.empty() && !Flush()) Fail();
  if (problem_.empty() && !temporary_.empty() && fsync(fd_) != 0) Fail(std::strerror(errno));
  if (problem_.empty() && close(std::exchange(fd_, -1)) != 0) Fail(std::strerror(errno));
  if (problem_.empty() && !temporary_.empty() && PutInPlace()) {
    temporary_.clear();
    // Makes the new name itself durable; the recording is in place whatever this reports.
    fsync(directory_);
  }
  Abandon();
  return FirstFailure();
}

bool GifRecorder::PutInPlace() {
  if (!fresh_) {
    if (renameat(directory_, temporary_.c_str(), directory_, name_.c_str()) == 0) return true;
    Fail(std::strerror(errno));
    return false;
  }
  // A name that was free at the start may have been taken since: the next free one then.
  const std::string prefix = path_.substr(0, path_.size() - Numbered(name_, number_).size());
  for (; number_ <= kLastNumber; ++number_) {
    const std::string name = Numbered(name_, number_);
    path_ = prefix + name;
    const char* from = temporary_.c_str();
    if (renameat2(directory_, from, directory_, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
      // A file system without that kind of rename: a link takes a free name alike.
      if (linkat(directory_, from, directory_, name.c_str(), 0) == 0) {
        unlinkat(directory_, from, 0);
        return true;
      }
    }
    if (errno != EEXIST) {
      Fail(std::strerror(errno));
      return false;
    }
  }
  Fail("every free name has been taken meanwhile");
  return false;
}

Done GifRecorder::FirstFailure() const {
  if (problem_.empty()) return {};
  return Problem::Failed(problem_);
}

void GifRecorder::Abandon() {
  if (fd_ >= 0) close(std::exchange(fd_, -1));  // first, so that nothing more is written
  if (gif_) EGifCloseFile(std::exchange(gif_, nullptr), nullptr);
  buffer_.clear();
  if (!temporary_.empty()) unlinkat(directory_, temporary_.c_str(), 0);
  temporary_.clear();
  if (directory_ >= 0) close(std::exchange(directory_, -1));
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

void GifRecorder::Fail(const std::string& why) {
  if (problem_.empty()) problem_ = CannotWrite(path_, why);
}

// After giflib said that a step failed.
void GifRecorder::Fail() {
  const int error = gif_ ? gif_->Error : 0;
  Fail(writeError_ != 0 ? std::string(std::strerror(writeError_)) : GifError(error));
}

}  // namespace win16::host
