/*
 * Feeds GifRecorder tiny made-up screens and checks what reaches the disk. Fill draws and marks a
 * change, ChangesOf turns the marks into what Take receives, and Presented clears them. A
 * recording runs through Open or Create, then Start, Take for later changes, and Finish; ReadBack
 * decodes the file with giflib and paints its frames over one another for comparison with the last
 * screen. The remaining tests watch the directory: which name is used, what becomes of a file
 * already there, and what is left when a recording is refused, fails or is abandoned.
 */
#include "win16/host/gif_recorder.h"

#include "common/temp_dir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace win16::host {
namespace {

namespace fs = std::filesystem;

// Small enough to check by hand, and deliberately not square, so that swapped axes show up.
// ReadBack holds every recording to this size.
constexpr int kWidth = 8, kHeight = 6;

// A blank screen, all pixels index 0, with nothing marked as changed. The shade alters just the
// blue of each entry (entry 3 has blue 3 for shade 0 and 0x56 for 0x55), so two shades below 256
// always give different palettes.
gdi::Screen TinyScreen(int shade) {
  gdi::Screen screen;
  screen.width = kWidth;
  screen.height = kHeight;
  screen.pixels.assign(kWidth * kHeight, 0);
  for (int i = 0; i < 256; ++i) {
    screen.palette[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i ^ shade), 0};
  }
  screen.dirty = RECT{};
  screen.paletteChanged = false;
  return screen;
}

// Draws `index` into `r` and marks it changed, as GDI does.
void Fill(gdi::Screen& screen, const RECT& r, uint8_t index) {
  // The pixels written are clipped but the mark set below is not: RECT{6, 4, 20, 20} fills columns
  // 6 and 7 of rows 4 and 5, yet is reported whole, leaving the clipping to the recorder.
  for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, kHeight); ++y) {
    for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, kWidth); ++x) {
      screen.pixels[y * kWidth + x] = index;
    }
  }
  // Replaces the mark instead of joining it, so an earlier change has to be taken before the next
  // Fill or its rectangle is lost.
  screen.dirty = r;
}

// Forgets the changes already taken; without it the next ChangesOf would report them a second
// time.
void Presented(gdi::Screen& screen) {
  screen.dirty = RECT{};
  screen.paletteChanged = false;
}

// The recording read back: what the frames say and the picture they build up.
struct Recording {
  // One decoded image: right and bottom lie just outside the area, the delay is in hundredths of a
  // second, and the colours stay empty when the image has no colour table of its own.
  struct Frame {
    RECT area;
    int delay;
    std::vector<GifColorType> colours;
  };
  std::vector<Frame> frames;
  // Palette indices, not colours, so a change of palette alone leaves them as they were.
  std::vector<uint8_t> finalPixels;
  bool loopsForever = false;

  int TotalDelay() const {
    int total = 0;
    for (const Frame& frame : frames) total += frame.delay;
    return total;
  }
};

// Uses EXPECT throughout because ASSERT cannot return from a function with a result. A file that
// does not open gives an empty recording, which the callers notice by its number of frames.
Recording ReadBack(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(gif, nullptr) << GifErrorString(error);
  Recording recording;
  if (!gif) return recording;
  EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_EQ(gif->SWidth, kWidth);
  EXPECT_EQ(gif->SHeight, kHeight);
  // With no table shared by the whole file, a frame's colours can come only from its own table.
  EXPECT_EQ(gif->SColorMap, nullptr);

  recording.finalPixels.assign(kWidth * kHeight, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& desc = image.ImageDesc;
    GraphicsControlBlock control{};
    // Fails for an image without a graphics control block, so each frame must state its delay and
    // disposal.
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    // Frames must stay in place once shown; painting them over one another below is a true replay
    // only under this rule.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    Recording::Frame frame{RECT{INT(desc.Left), INT(desc.Top), INT(desc.Left + desc.Width),
                                INT(desc.Top + desc.Height)},
                           control.DelayTime,
                           {}};
    if (desc.ColorMap) {
      frame.colours.assign(desc.ColorMap->Colors,
                           desc.ColorMap->Colors + desc.ColorMap->ColorCount);
    }
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        recording.finalPixels[(desc.Top + y) * kWidth + desc.Left + x] =
            image.RasterBits[y * desc.Width + x];
      }
    }
    // giflib keeps the loop setting as two neighbouring blocks: the 11-byte name, then 3 bytes
    // holding a 1 and a 16-bit repeat count, where 0 means for ever. Hence the look at pairs, and
    // the length test before the bytes are read.
    for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
      const ExtensionBlock& block = image.ExtensionBlocks[b];
      const ExtensionBlock& next = image.ExtensionBlocks[b + 1];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
          next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0) {
        recording.loopsForever = true;
      }
    }
    recording.frames.push_back(frame);
  }
  DGifCloseFile(gif, &error);
  return recording;
}

// The size is asserted first because the loop indexes all 256 entries; a failure there leaves this
// helper but not the test that called it.
void ExpectColours(const Recording::Frame& frame, const gdi::Screen& screen) {
  ASSERT_EQ(frame.colours.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(frame.colours[i].Red, screen.palette[i].peRed) << i;
    EXPECT_EQ(frame.colours[i].Green, screen.palette[i].peGreen) << i;
    EXPECT_EQ(frame.colours[i].Blue, screen.palette[i].peBlue) << i;
  }
}

// Whether it was done; the failure's text in `problem`, else nothing.
bool Took(const Done& done, std::string& problem) {
  // Written on success too, so the text of an earlier failure cannot linger into the next check.
  problem = done ? "" : done.problem().text;
  return static_cast<bool>(done);
}

class HostGifRecorder : public ::testing::Test {
 protected:
  // A short run: pixel changes, two of them within one hundredth of a second, a palette change
  // and a hold.  Returns the screens as they were at each frame.
  std::vector<gdi::Screen> RecordRun(const std::string& path) {
    // The recorder counts in whole hundredths: 43 ms and 49 ms both fall in hundredth 4, so the
    // two fills share one frame, and the empty Take between them adds none. With the first screen
    // and the palette change that makes three frames, matching the three screens returned.
    GifRecorder recorder;
    std::string problem;
    EXPECT_TRUE(Took(recorder.Open(path), problem)) << problem;
    std::vector<gdi::Screen> shown;
    gdi::Screen screen = TinyScreen(0);
    recorder.Start(screen, 0);
    shown.push_back(screen);

    Fill(screen, RECT{2, 1, 5, 3}, 7);
    recorder.Take(ChangesOf(screen), 43);
    Presented(screen);
    recorder.Take(ChangesOf(screen), 45);  // nothing changed
    Fill(screen, RECT{6, 4, 20, 20}, 9);   // reaches past the screen
    recorder.Take(ChangesOf(screen), 49);  // the same hundredth as the change at 43
    Presented(screen);
    shown.push_back(screen);

    screen.palette = TinyScreen(0x55).palette;
    // The dirty rectangle is empty here, so this flag alone has to bring about the new frame.
    screen.paletteChanged = true;
    recorder.Take(ChangesOf(screen), 1234);
    Presented(screen);
    shown.push_back(screen);

    EXPECT_TRUE(Took(recorder.Finish(5678), problem)) << problem;
    return shown;
  }

  // Must stay declared before dir_, which is initialised from it.
  const gyrell::test::TempDir temp_{"gyrell-gif-test"};
  const std::string dir_ = temp_.Path();
};

// Delays are differences between times cut to hundredths: 43, 1234 and 5678 ms become 4, 123 and
// 567, giving 4, 119 and 444. They add up to 567, so rounding does not pile up over a run.
TEST_F(HostGifRecorder, OneFramePerChangeWithTrueDelaysAndItsOwnColours) {
  const std::string path = dir_ + "/run.gif";
  std::vector<gdi::Screen> shown = RecordRun(path);
  Recording recording = ReadBack(path);
  EXPECT_TRUE(recording.loopsForever);
  ASSERT_EQ(recording.frames.size(), 3u);

  const Recording::Frame& first = recording.frames[0];
  EXPECT_EQ(first.area.right - first.area.left, kWidth);
  EXPECT_EQ(first.area.bottom - first.area.top, kHeight);
  EXPECT_EQ(first.delay, 4);  // 0 ms to 43 ms
  ExpectColours(first, shown[0]);

  // Pixel changes only: their bounding rectangle, clipped to the screen.
  const Recording::Frame& second = recording.frames[1];
  // The two fills joined: {2, 1, 5, 3} and {6, 4, 20, 20} clipped to {6, 4, 8, 6} span {2, 1, 8,
  // 6}.
  EXPECT_EQ(second.area.left, 2);
  EXPECT_EQ(second.area.top, 1);
  EXPECT_EQ(second.area.right, kWidth);
  EXPECT_EQ(second.area.bottom, kHeight);
  EXPECT_EQ(second.delay, 119);  // 43 ms to 1234 ms
  ExpectColours(second, shown[1]);

  // A palette change: the whole screen with the new colours, held until the end.
  const Recording::Frame& third = recording.frames[2];
  EXPECT_EQ(third.area.right - third.area.left, kWidth);
  EXPECT_EQ(third.area.bottom - third.area.top, kHeight);
  EXPECT_EQ(third.delay, 444);  // 1234 ms to 5678 ms
  ExpectColours(third, shown[2]);

  EXPECT_EQ(recording.TotalDelay(), 567);
  EXPECT_EQ(recording.finalPixels, shown.back().pixels);
}

TEST_F(HostGifRecorder, SameRunGivesTheSameBytes) {
  RecordRun(dir_ + "/a.gif");
  RecordRun(dir_ + "/b.gif");
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  };
  // Two recordings that both came out empty would also compare equal.
  EXPECT_FALSE(bytes(dir_ + "/a.gif").empty());
  EXPECT_EQ(bytes(dir_ + "/a.gif"), bytes(dir_ + "/b.gif"));
}

// A GIF delay is a 16-bit field, so at most 65535 hundredths. 1,400,009 ms is 140000 hundredths,
// split into 65535, 65535 and 8930; the added frames must leave the picture unchanged.
TEST_F(HostGifRecorder, HoldLongerThanOneDelayKeepsTheTotalTrue) {
  const std::string path = dir_ + "/hold.gif";
  GifRecorder recorder;
  std::string problem;
  ASSERT_TRUE(Took(recorder.Open(path), problem)) << problem;
  gdi::Screen screen = TinyScreen(0);
  Fill(screen, RECT{0, 0, 1, 1}, 42);
  recorder.Start(screen, 0);
  ASSERT_TRUE(Took(recorder.Finish(1'400'009), problem)) << problem;  // 23 minutes and a bit

  Recording recording = ReadBack(path);
  ASSERT_EQ(recording.frames.size(), 3u);
  EXPECT_EQ(recording.frames[0].delay, 65535);
  EXPECT_EQ(recording.frames[1].delay, 65535);
  EXPECT_EQ(recording.TotalDelay(), 140000);
  EXPECT_EQ(recording.finalPixels, screen.pixels);
}

TEST_F(HostGifRecorder, WritesThatFailAreReportedAtTheEnd) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
  GifRecorder recorder;
  std::string problem;
  // Opening /dev/full succeeds and writing to it fails, so the error can first appear once data
  // goes out.
  ASSERT_TRUE(Took(recorder.Open("/dev/full"), problem)) << problem;
  gdi::Screen screen = TinyScreen(0);
  recorder.Start(screen, 0);
  // A new palette each time makes every frame carry 768 bytes of colours, over 38 kB in all, so
  // that writes really happen during the run.
  for (int frame = 1; frame <= 50; ++frame) {
    screen.palette = TinyScreen(frame).palette;
    screen.paletteChanged = true;
    recorder.Take(ChangesOf(screen), frame * 100);
  }
  EXPECT_FALSE(Took(recorder.Finish(6000), problem));
  EXPECT_NE(problem.find("cannot write the recording '/dev/full'"), std::string::npos) << problem;
}

// A missing file also reads as empty text, so absence is checked separately through the
// directory's names.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is on disk before the
// caller goes on. It follows links and empties a file already there.
void Put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A short whole recording, written through `open`.
bool Record(GifRecorder& recorder, bool opened, std::string& problem) {
  // The problem text is left alone, so the caller's message still shows why opening failed.
  if (!opened) return false;
  recorder.Start(TinyScreen(0), 0);
  return Took(recorder.Finish(100), problem);
}

TEST_F(HostGifRecorder, ANamedFileIsReplacedOnlyByAFinishedRecordingButNeverThroughALink) {
  const std::string path = dir_ + "/run.gif";
  Put(path, "an older recording");
  // A mode a newly made file would not usually get, so finding it again after the replacement
  // shows that it was carried over.
  fs::permissions(path, fs::perms(0640));
  std::string problem;
  {
    // Until the recording is finished the file stays as it was; one not finished leaves nothing.
    GifRecorder unfinished;
    ASSERT_TRUE(Took(unfinished.Open(path), problem)) << problem;
    gdi::Screen screen = TinyScreen(0);
    unfinished.Start(screen, 0);
    Fill(screen, RECT{0, 0, kWidth, kHeight}, 3);
    unfinished.Take(ChangesOf(screen), 100);
    EXPECT_EQ(Contents(path), "an older recording");
  }
  EXPECT_EQ(Contents(path), "an older recording");
  // Lists the whole directory, so a working file left behind by the abandoned recorder would show
  // up here.
  EXPECT_EQ(temp_.Names(), std::vector<std::string>{"run.gif"});

  // Finished, it takes the file's place, with the file's mode.
  GifRecorder replacing;
  ASSERT_TRUE(Record(replacing, Took(replacing.Open(path), problem), problem)) << problem;
  EXPECT_EQ(ReadBack(path).frames.size(), 1u);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
  EXPECT_EQ(temp_.Names(), std::vector<std::string>{"run.gif"});

  // A link planted at the name, here to a file of the user's, is not written through.
  const std::string target = dir_ + "/.bashrc";
  Put(target, "the user's own");
  fs::remove(path);
  fs::create_symlink(target, path);
  GifRecorder linked;
  EXPECT_FALSE(Took(linked.Open(path), problem));
  EXPECT_EQ(problem, "cannot write the recording '" + path + "': it is a symbolic link");
  // Compares the link's target, which a write through the link would have changed.
  EXPECT_EQ(Contents(target), "the user's own");
}

TEST_F(HostGifRecorder, ARecordingThatDoesNotStartOrFailsLeavesTheNameAsItWas) {
  const std::string path = dir_ + "/run.gif";
  std::string problem;
  {
    GifRecorder started;  // and never finished
    ASSERT_TRUE(Took(started.Open(path), problem)) << problem;
    started.Start(TinyScreen(0), 0);
  }
  EXPECT_EQ(temp_.Names(), std::vector<std::string>{});
  // A run that ends before it records has nothing to show: no file, and no failure.
  GifRecorder notStarted;
  ASSERT_TRUE(Took(notStarted.Open(path), problem)) << problem;
  // Finish without Start counts as success and must not create even an empty file.
  EXPECT_TRUE(Took(notStarted.Finish(100), problem)) << problem;
  EXPECT_EQ(temp_.Names(), std::vector<std::string>{});

  // The disk fills during the run: the writes fail, the file there stays as it was.
  Put(path, "an older recording");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Copied so that the hard limit stays as it was; only the soft one is lowered, which a process
  // may raise again without privileges.
  struct rlimit small = saved;
  small.rlim_cur = 16 * 1024;
  // Exceeding the limit normally kills the process with SIGXFSZ. Ignored, the write fails instead
  // with "File too large". This has to come before the limit is lowered.
  void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  GifRecorder full;
  // Kept in a variable, not asserted: returning early here would leave the limit and the ignored
  // signal in force for later tests. The checks follow once both are restored.
  bool opened = Took(full.Open(path), problem);
  gdi::Screen screen = TinyScreen(0);
  full.Start(screen, 0);
  // The limit of 16384 bytes is passed by the 22nd palette at the latest (22 * 768 = 16896), so
  // most of the run happens after the failure.
  for (int frame = 1; opened && frame <= 200; ++frame) {  // some 160 kB, each palette 768 bytes
    screen.palette = TinyScreen(frame).palette;
    screen.paletteChanged = true;
    full.Take(ChangesOf(screen), frame * 100);
  }
  bool finished = opened && Took(full.Finish(20'100), problem);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, savedHandler);
  ASSERT_TRUE(opened) << problem;
  EXPECT_FALSE(finished);
  EXPECT_EQ(problem, "cannot write the recording '" + path + "': File too large");
  EXPECT_EQ(Contents(path), "an older recording");
  EXPECT_EQ(temp_.Names(), std::vector<std::string>{"run.gif"});
}

TEST_F(HostGifRecorder, ANameThatCannotBeWrittenWithoutStallingIsRefusedAtOnce) {
  fs::create_directory(dir_ + "/directory");
  fs::create_symlink(dir_ + "/nowhere", dir_ + "/dangling");
  ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
  // A FIFO with a reader at its other end, whom the recording would hold up or be held up by.
  const int reader = open((dir_ + "/fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir_ + "/socket";
  // Strictly less, to leave room for the terminating zero that strcpy adds.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);

  struct Case {
    std::string name;
    std::string why;
  };
  std::vector<Case> cases = {
      {"directory", "it is a directory"},    {"directory/", "it is a directory"},
      {"dangling", "it is a symbolic link"}, {"fifo", "it is a FIFO"},
      {"socket", "it is a socket"},          {"missing/run.gif", "No such file or directory"},
  };
  if (geteuid() != 0) {  // root may write anything
    fs::create_directory(dir_ + "/locked");
    fs::permissions(dir_ + "/locked", fs::perms(0555));
    Put(dir_ + "/readonly.gif", "kept");
    fs::permissions(dir_ + "/readonly.gif", fs::perms(0444));
    cases.push_back({"locked/run.gif", "Permission denied"});
    // The directory is writable, and renaming over a file asks nothing of that file's mode, so
    // this refusal has to come from looking at the file itself.
    cases.push_back({"readonly.gif", "Permission denied"});
  }
  // Taken after all the set-up, so any difference later comes from a refused Open.
  const std::vector<std::string> before = temp_.Names();
  for (const Case& c : cases) {
    GifRecorder recorder;
    std::string problem;
    const std::string path = dir_ + "/" + c.name;
    EXPECT_FALSE(Took(recorder.Open(path), problem)) << c.name;
    EXPECT_EQ(problem, "cannot write the recording '" + path + "': " + c.why);
    EXPECT_EQ(temp_.Names(), before) << c.name;
  }
  if (geteuid() != 0) fs::permissions(dir_ + "/locked", fs::perms(0755));
  close(reader);
  close(listener);

  // A device is written directly.
  GifRecorder device;
  std::string problem;
  EXPECT_TRUE(Record(device, Took(device.Open("/dev/null"), problem), problem)) << problem;
}

TEST_F(HostGifRecorder, ANewFileTakesTheFirstFreeNameAndTouchesNothingThere) {
  const std::string path = dir_ + "/gyrell.gif";
  GifRecorder first;
  std::string problem;
  ASSERT_TRUE(Record(first, Took(first.Create(path), problem), problem)) << problem;
  EXPECT_EQ(first.Path(), path);

  // The name taken by a file and the next by a link, dangling or not: both stay as they are.
  const std::string target = dir_ + "/target";
  Put(target, "someone's file");
  fs::create_symlink(target, dir_ + "/gyrell-1.gif");
  // A check that follows links would report this name as free, since the link's target does not
  // exist.
  fs::create_symlink(dir_ + "/nowhere", dir_ + "/gyrell-2.gif");
  const std::string firstRecording = Contents(path);
  GifRecorder second;
  ASSERT_TRUE(Took(second.Create(path), problem)) << problem;
  EXPECT_EQ(second.Path(), dir_ + "/gyrell-3.gif");
  // Until it is finished the name stays free; taken meanwhile, the next free one is taken.
  second.Start(TinyScreen(0), 0);
  EXPECT_FALSE(fs::exists(dir_ + "/gyrell-3.gif"));
  // Takes the name between Create and Finish. Path() therefore settles only when Finish returns,
  // and here moves on from 3 to 4.
  Put(dir_ + "/gyrell-3.gif", "made meanwhile");
  ASSERT_TRUE(Took(second.Finish(100), problem)) << problem;
  EXPECT_EQ(second.Path(), dir_ + "/gyrell-4.gif");
  EXPECT_EQ(ReadBack(second.Path()).frames.size(), 1u);
  EXPECT_EQ(Contents(dir_ + "/gyrell-3.gif"), "made meanwhile");
  EXPECT_EQ(Contents(path), firstRecording);
  EXPECT_EQ(Contents(target), "someone's file");
  // Creating a file through the dangling link would have made this one.
  EXPECT_FALSE(fs::exists(dir_ + "/nowhere"));
  // In byte order '-' comes before '.', so the numbered names precede gyrell.gif.
  EXPECT_EQ(temp_.Names(), (std::vector<std::string>{"gyrell-1.gif", "gyrell-2.gif", "gyrell-3.gif",
                                                     "gyrell-4.gif", "gyrell.gif", "target"}));

  // Every name taken: refused, with nothing written.
  for (int n = 5; n <= 999; ++n) Put(dir_ + "/gyrell-" + std::to_string(n) + ".gif", "");
  GifRecorder none;
  EXPECT_FALSE(Took(none.Create(path), problem));
  EXPECT_EQ(problem, "cannot write the recording: '" + path + "' and '" + dir_ +
                         "/gyrell-1.gif' to '" + dir_ + "/gyrell-999.gif' are all taken");
  // gyrell.gif, the 999 numbered names and target: 1001, so the refused Create added nothing.
  EXPECT_EQ(temp_.Names().size(), 1001u);
}

}  // namespace
}  // namespace win16::host
