// The signals that ask a run to stop: SIGINT, SIGTERM, SIGHUP and every
// other signal from outside that would end the process by default, such as
// SIGXCPU at a CPU-time limit. While they are caught, the handler only notes the signal; the run
// sees it at its next chunk and cleans up on its own thread.
#pragma once

namespace stowbin::platform {

// Catches the signals until RestoreInterrupts, with nothing pending.
// Those that the program was started with ignored stay ignored.
void CatchInterrupts();

// Puts back the actions the signals had before CatchInterrupts.
void RestoreInterrupts();

// The number of the first signal caught, or 0.
int PendingInterrupt();

// Asks a run to stop as a caught SIGTERM would: for a window whose user
// confirmed leaving during a run.
void RequestStop();

// While one lives, the signals are held back from the calling thread
// and from the threads it starts, so that they reach the thread that may be
// waiting in a write.
class InterruptsHeld {
public:
    InterruptsHeld();
    ~InterruptsHeld();
    InterruptsHeld(const InterruptsHeld&) = delete;
    InterruptsHeld& operator=(const InterruptsHeld&) = delete;

private:
    alignas(8) unsigned char m_previous[128];  // the thread's signal mask before
};

// The signal's name, such as "SIGINT" or "SIGXCPU".
const char* InterruptName(int signal);

}  // namespace stowbin::platform
