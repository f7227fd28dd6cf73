// Keeping a shared library mapped while threads it started may still be running.
//
// Windows: a library cannot wait for its threads while it is being unloaded (the loader lock is
// held, and an ending thread needs it), so a library that lets its threads end on their own pins
// itself: it stays loaded until the process ends, whatever FreeLibrary calls the host makes.
// Elsewhere unloading holds no such lock and the library's own clean-up can wait for its threads;
// there this does nothing.
#pragma once

namespace platform {

// Pins the shared library (or program) that this code is linked into. Safe to call repeatedly.
void pin_this_module();

}  // namespace platform
