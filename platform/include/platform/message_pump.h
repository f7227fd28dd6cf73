// Waiting on a host program's thread without freezing its windows.
#pragma once

namespace platform {

// Windows: dispatches every message waiting in the calling thread's queue, as the host's own
// message loop would (so its windows repaint and serial events queued to it arrive). Elsewhere a
// library has no such queue to serve and this returns at once.
void pump_messages();

// Sleep(ms) as hosts know it on Windows, where the default system timer rounds every sleep up to
// whole ticks of 15.625 ms (Sleep(1) lasts about 16 ms). Elsewhere the same rounding is applied, so
// waits counted in such sleeps last as long as they do on a shop's machine.
void sleep_timer_ms(unsigned ms);

// The Windows default timer tick, in microseconds.
inline constexpr unsigned kWindowsTimerTickUs = 15625;

}  // namespace platform
