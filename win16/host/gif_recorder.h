// Records what the screen shows to an animated GIF that loops forever: one frame per change, shown
// for the true time until the next change, each frame with the hardware palette as its own colour
// map.  The same screens at the same times give the same bytes.
#pragma once

#include "win16/gdi/screen.h"
#include "win16/host/frame.h"

#include <win16/win16.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

namespace win16::host {

class GifRecorder final : public FrameSink {
 public:
  GifRecorder() = default;
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;
  ~GifRecorder() override;

  // Creates or empties the file, but never through a symbolic link at `path`, which may have been
  // planted there by whoever else can write to the directory.  False, with the reason in
  // `problem`, when it cannot be written.
  bool Open(const std::string& path, std::string& problem);
  // Creates a file that was not there: at `path` or, when that name is taken (by anything, a link
  // too), at the first free one of NAME-1.EXT, NAME-2.EXT ... NAME-999.EXT.  Nothing there is ever
  // opened, let alone emptied.  False, with the reason, when no file can be created.
  bool Create(const std::string& path, std::string& problem);
  // The file being written.
  const std::string& Path() const { return path_; }

  // Times are milliseconds since the start of the run.
  // The first frame: the whole screen as it is at `ms`.
  void Start(const gdi::Screen& screen, uint64_t ms);
  // A GIF frame for what changed (all of the screen when the palette changed); nothing when
  // nothing changed.  Changes within the same hundredth of a second make one GIF frame, since a
  // GIF cannot show them apart.
  void Take(const Frame& frame, uint64_t ms) override;
  // Writes the last frame, shown until `ms`, and closes the file.  False, with the reason, when
  // any write failed.
  bool Finish(uint64_t ms, std::string& problem);

 private:
  // Takes `fd`, just opened at `path`, as the file to write.
  bool Adopt(int fd, const std::string& path, std::string& problem);
  void WritePending(uint64_t untilCentiseconds);
  void WriteImage(const RECT& area, uint16_t delay);
  void Fail();

  GifFileType* gif_ = nullptr;
  std::string path_;
  std::string problem_;  // the first write failure
  int width_ = 0;
  int height_ = 0;
  // The frame not yet written, since its display time is known only at the next change: the
  // screen's pixels and palette as they are now, and the area that changed since the frame before.
  std::vector<uint8_t> pixels_;
  std::array<PALETTEENTRY, 256> palette_{};
  RECT pendingArea_{};
  bool pending_ = false;
  uint64_t pendingStart_ = 0;  // in hundredths of a second
};

}  // namespace win16::host
