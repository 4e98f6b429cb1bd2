// Threads of the runtime: numbered worker threads, waiting for their end, and holds that make a worker wait.
#pragma once

// Starts fn(param) on a thread of its own. Returns its number (1 and up), or 0 when no thread could
// be made. The thread is detached: the program may end while it runs.
int StartThread(void (*fn)(int), int param);
// Waits until thread number id has returned from its function, at most timeoutMs milliseconds
// (-1: no limit). 1 when it has ended, 0 on a timeout or for an unknown number.
int WaitThread(int id, int timeoutMs);

// Holds, numbered 0 to 15: one thread sets a hold, another calls WaitWhileHeld at the points where it
// may stop and goes on once the hold is cleared. Out-of-range numbers do nothing.
void SetThreadHold(int hold, int on);
void WaitWhileHeld(int hold);
