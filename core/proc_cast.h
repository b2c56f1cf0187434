// The platform hands procedures around as FARPROC, its untyped procedure pointer (procedure
// instances, the pen system's procedures).  ProcCast converts a procedure to or from it through the
// one procedure type the compiler lets stand for any other.
#pragma once

namespace gyrell {

template <typename To, typename From>
To ProcCast(From procedure) {
  return reinterpret_cast<To>(reinterpret_cast<void (*)()>(procedure));
}

}  // namespace gyrell
