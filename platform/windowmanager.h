#pragma once
// What the program's windows ask of the desktop's window manager apart from their activation (which
// platform/activation keeps): staying out of the task bar, a window hidden and shown again at once really
// coming back, and a window shown and hidden again at once really going.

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

// Waits, at most `withinMs`, until the window manager has taken in a window the program has just shown, before
// the window is hidden again. A window manager maps a window shown in its own time: it puts it in its frame,
// maps it and sets its WM_STATE Normal (or Iconic). A hide that comes while it does so may be lost (mutter then
// keeps the window on the screen for good, while the program has it hidden). Returns at once for a window that
// is taken in already or was never shown, without a window manager and off an X display.
void awaitTakenIn(QWidget* window, int withinMs);

} // namespace platform
