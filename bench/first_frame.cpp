// Time to first frame, as a person at the display would see it: from starting a program until its
// window is mapped, and until a pixel that is not black shows anywhere in that window (the saver
// clears to black first, then draws the figure).  Each look reads the whole window, so a frame is
// seen at most one read (a few milliseconds) late.
//
// Usage: first_frame RUNS PROGRAM [ARGUMENTS...], with DISPLAY set.  Each run starts the program,
// waits for both moments, then ends it with SIGTERM.  Prints the median of each in milliseconds.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

double NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// True when the window holds a pixel that is not black.
bool WindowLit(Display* display, Window window, int width, int height) {
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return false;
  bool lit = false;
  const unsigned long colour = image->red_mask | image->green_mask | image->blue_mask;
  for (int j = 0; j < height && !lit; ++j) {
    if (image->bits_per_pixel == 32) {
      const char* row = image->data + size_t(j) * image->bytes_per_line;
      for (int i = 0; i < width && !lit; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, row + size_t(i) * 4, 4);
        lit = (pixel & colour) != 0;
      }
    } else {
      for (int i = 0; i < width && !lit; ++i) lit = (XGetPixel(image, i, j) & colour) != 0;
    }
  }
  XDestroyImage(image);
  return lit;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One run: the times from start to map and to the first lit pixel, or false when the program
// ended or showed nothing within ten seconds.
bool Run(Display* display, char** command, double& mapped, double& lit) {
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);

  const double start = NowMs();
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    execvp(command[0], command);
    _exit(127);
  }

  Window window = 0;
  bool ok = false;
  while (NowMs() - start < 10000) {
    if (waitpid(child, nullptr, WNOHANG) == child) return false;
    if (!window) {
      while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.event == root) {
          window = event.xmap.window;
          mapped = NowMs() - start;
        }
      }
      if (!window) {
        usleep(200);
        continue;
      }
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) break;
    if (WindowLit(display, window, attributes.width, attributes.height)) {
      lit = NowMs() - start;
      ok = true;
      break;
    }
    usleep(1000);
  }
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = argc > 2 ? std::atoi(argv[1]) : 0;
  if (runs <= 0) {
    std::fprintf(stderr, "usage: first_frame RUNS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_frame: cannot open the display\n");
    return 1;
  }
  std::vector<double> mapTimes, litTimes;
  for (int i = 0; i < runs; ++i) {
    double mapped = 0, lit = 0;
    if (!Run(display, argv + 2, mapped, lit)) {
      std::fprintf(stderr, "first_frame: run %d showed no frame\n", i + 1);
      return 1;
    }
    mapTimes.push_back(mapped);
    litTimes.push_back(lit);
    usleep(200000);
  }
  std::printf("%.0f %.0f\n", Median(mapTimes), Median(litTimes));
  XCloseDisplay(display);
  return 0;
}
