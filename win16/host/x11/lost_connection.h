// A run whose X server goes away (killed, or its connection broken) ends the way a host failure
// ends: the recording is finished, the reason is told, and the status is 2.  Xlib's own handler
// would exit with 1 and leave the recording without its end.
#pragma once

namespace win16::host {

// Xlib has one handler for broken connections in the process; this sets ours, for every
// connection the host opens.  Called once a connection is open, so that it comes after whatever
// a library set while opening its own.
void EndRunOnLostConnection();

}  // namespace win16::host
