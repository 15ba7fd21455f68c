// The signals that ask a run to stop: SIGINT, SIGTERM and SIGHUP. While they
// are caught, the handler only notes the signal; the run sees it at its next
// chunk and cleans up on its own thread.
#pragma once

namespace stowbin::platform {

// Catches the three signals until RestoreInterrupts, with nothing pending.
void CatchInterrupts();

// Puts back the actions the three signals had before CatchInterrupts.
void RestoreInterrupts();

// The number of the first signal caught, or 0.
int PendingInterrupt();

// "SIGINT", "SIGTERM" or "SIGHUP".
const char* InterruptName(int signal);

}  // namespace stowbin::platform
