#pragma once
// What the program's windows ask of the desktop's window manager apart from their activation (which
// platform/activation keeps): staying out of the task bar, and a window hidden and shown again at once really
// coming back.

class QWidget;

namespace platform {

// The window gets no entry of its own in the task bar, while it stays a window like the others in the
// stacking order (a tool window would stay out of the task bar too, but above every other window of the
// program). On an X display that is the window's _NET_WM_STATE_SKIP_TASKBAR, which a window manager reads
// when the window maps and drops when it is hidden: call it each time before the window maps (its show
// event). Elsewhere nothing.
void keepOutOfTaskBar(QWidget* window);

// Waits, at most `withinMs`, until the window manager has let go of a window that was hidden, before the
// window maps again. A window manager takes a hidden window out of its frame in its own time: it clears the
// window's WM_STATE (removes it, or sets it Withdrawn) and puts the window back on the root window. A map
// that comes before it is done may be lost (icewm and openbox then leave the window unmapped for good, so the
// window shown never appears). Returns at once for a window that is not held (never shown, let go of already,
// no window manager) and off an X display.
void awaitWithdrawal(QWidget* window, int withinMs);

} // namespace platform
