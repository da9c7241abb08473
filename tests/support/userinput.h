#pragma once
// The user's own keys and clicks where no widget of the program receives them first (see also userClick).

#include <QString>

class QWidget;

// Keys typed by the user into whatever window has the keyboard, as the desktop delivers them: on an X display
// the X server's own keys (xdotool), offscreen the focused widget's keys.
void userType(const QString& text);

// A click of the user's left mouse button on the middle of a window's title bar (X display only: offscreen
// windows have no title bar).
void userClickTitleBar(QWidget* window);
