// The signals that end the designer: SIGINT, SIGTERM, SIGHUP and SIGQUIT.
// main() blocks them before any thread exists, so every thread (the job's
// worker, the threads a job or the OpenGL driver starts) inherits the mask
// and none of them is interrupted; the frame loop takes them here, in one
// place, and ends the program as closing does, without asking. A signal
// the designer was started with ignored (SIGINT and SIGQUIT for a program a
// script starts in the background) stays ignored, as the shell meant.
#pragma once

namespace designer {

// Blocks the stop signals in the calling thread (and so in every thread it
// starts afterwards).
void block_stop_signals();

// A stop signal that arrived and was not taken yet (its number), or 0.
// Never waits.
int take_stop_signal();

}  // namespace designer
