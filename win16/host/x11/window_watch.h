// Whether another program destroyed a window: the server refused a request about it, or told of
// its end.
#pragma once

#include "win16/host/x11/connection.h"
#include "win16/host/x11/x_errors.h"

namespace win16::host {

class XWindowWatch {
 public:
  explicit XWindowWatch(XWindowRef window);
  // What the server refuses about the window, destroyed just before, still reaches the watch.
  ~XWindowWatch();
  XWindowWatch(const XWindowWatch&) = delete;
  XWindowWatch& operator=(const XWindowWatch&) = delete;

  bool Destroyed() const { return destroyed_; }
  // An event of the window's connection: notes the window's DestroyNotify.
  void See(const XEvent& event);
  // Puts an unmapping of the window into the connection's queue, read next: a toolkit that waits
  // for the unmapping of a window that is not there hears of it from here.
  void PutBackUnmapping();

 private:
  XWindowRef x_;
  bool destroyed_ = false;
  XErrorWatch errors_;
};

}  // namespace win16::host
