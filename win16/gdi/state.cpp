// GDI's boot: its state and its object store.

#include "win16/gdi/state.h"

#include "win16/kernel/booted.h"

namespace win16::gdi {

namespace {

kernel::Booted<Gdi> theGdi("GDI");

}  // namespace

Gdi& TheGdi() { return *theGdi; }

void StartGdi() {
  theGdi.Start();
  StartObjects();
}

void StopGdi() {
  StopObjects();
  theGdi.Stop();
}

}  // namespace win16::gdi
