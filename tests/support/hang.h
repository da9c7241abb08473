#pragma once
// How long a test waits for an event that comes in a moment on a quiet machine and in seconds on a loaded
// one: only a hang misses it.
inline constexpr int HangMs = 60000;
