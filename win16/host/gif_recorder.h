// Records what the screen shows to an animated GIF that loops forever: one frame per change, shown
// for the true time until the next change, each frame with the hardware palette as its own colour
// map.  The same screens at the same times give the same bytes.
//
// A recording into a file is written into a new file beside it, under a hidden name, and takes
// the file's name only when it is finished: until then a file of that name stays as it was, and
// a recording that is not finished, or whose writes failed, leaves nothing behind.  A device
// (/dev/null) is written directly.
#pragma once

#include "win16/host/outcome.h"
#include "win16/host/screen_changes.h"
#include "win16/host_contract.h"

#include <win16/win16.h>

#include <sys/types.h>
#include <array>
#include <cstdint>
#include <optional>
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

  // The recording --record names, which replaces the file there once it is finished, but never
  // through a symbolic link at `path`, which may have been planted there by whoever else can write
  // to the directory.  Refused at once, failed with the reason, when it cannot be written:
  // the directory or an existing file is not writable, or the name is taken by a link, a
  // directory, a FIFO or a socket, which could stall the run.
  Done Open(const std::string& path);
  // A recording that replaces nothing: at `path` or, when that name is taken (by anything, a link
  // too), at the first free one of NAME-1.EXT, NAME-2.EXT ... NAME-999.EXT.  Nothing there is ever
  // opened, let alone replaced; should the name be taken by the time the recording is finished,
  // it takes the next free one.  Failed, with the reason, when no name is free or the directory
  // cannot be written.
  Done Create(const std::string& path);
  // The file the recording goes to.
  const std::string& Path() const { return path_; }

  // Times are milliseconds since the start of the run.
  // The first frame: the whole screen as it is at `ms`.
  void Start(const gdi::Screen& screen, uint64_t ms);
  // A GIF frame for what changed (all of the screen when the palette changed); nothing when
  // nothing changed.  Changes within the same hundredth of a second make one GIF frame, since a
  // GIF cannot show them apart.
  void Take(const ScreenChanges& frame, uint64_t ms) override;
  // Writes the last frame, shown until `ms`, and puts the file in its place, synced.  Failed, with
  // the reason, when any write failed; then nothing is left of it.  A recording that has not
  // started has nothing to show: nothing is written.
  Done Finish(uint64_t ms);

 private:
  // The directory of `path`, opened, and the name there.
  Done OpenDirectory(const std::string& path);
  // Opens the device at `path` to write to it directly.
  Done OpenDevice(const std::string& path);
  // Makes the hidden file beside the recording's name: with the mode of the file it replaces, or
  // as a new file is made.
  Done MakeTemporary(std::optional<mode_t> mode);
  // Starts the GIF on the file just opened.
  Done Adopt();
  // Gives the finished file the recording's name.
  bool PutInPlace();
  // Ends the recording without finishing it: nothing stays of a file it made.
  void Abandon();

  static int Output(GifFileType* gif, const uint8_t* bytes, int length);
  bool Flush();
  void WritePending(uint64_t untilCentiseconds);
  void WriteImage(const RECT& area, uint16_t delay);
  void Fail(const std::string& why);
  void Fail();
  // Done, or the first failure.
  Done FirstFailure() const;

  GifFileType* gif_ = nullptr;
  std::string path_;
  std::string problem_;          // the first failure
  int fd_ = -1;                  // the file written: the hidden one, or a device
  int directory_ = -1;           // the recording's directory, for a file
  std::string name_;             // the recording's name there
  std::string temporary_;        // the hidden file's name there; none when writing to a device
  bool fresh_ = false;           // the name is a free one, and taken only when still free
  int number_ = 0;               // which numbered name of `name_` is the free one
  std::vector<uint8_t> buffer_;  // written out in large blocks
  int writeError_ = 0;           // errno of the first write that failed
  bool started_ = false;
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
