#include "platform/windowmanager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

xcb_connection_t* xConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// A window manager still holds the window: its WM_STATE says Normal or Iconic, or the window is still in the
// window manager's frame (a window manager may clear WM_STATE first and put the window back on the root
// window after, and a map in between is lost just the same).
bool heldByWindowManager(xcb_connection_t* c, xcb_window_t w, xcb_atom_t wmState) {
    const xcb_get_property_cookie_t stateCookie = xcb_get_property(c, 0, w, wmState, wmState, 0, 1);
    const xcb_query_tree_cookie_t treeCookie = xcb_query_tree(c, w);
    xcb_get_property_reply_t* state = xcb_get_property_reply(c, stateCookie, nullptr);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, treeCookie, nullptr);
    bool held = false;
    if (state && state->format == 32 && state->value_len >= 1) {
        uint32_t value = 0;
        memcpy(&value, xcb_get_property_value(state), sizeof value);
        held = value != 0; // WithdrawnState
    }
    if (tree && tree->parent != tree->root) held = true;
    free(state);
    free(tree);
    return held;
}

} // namespace

void awaitWithdrawal(QWidget* window, int withinMs) {
    xcb_connection_t* c = window && withinMs > 0 ? xConnection() : nullptr;
    if (!c || !window->internalWinId()) return;
    const auto w = static_cast<xcb_window_t>(window->internalWinId());
    static const xcb_atom_t wmState = atom(c, "WM_STATE");
    if (wmState == XCB_ATOM_NONE) return;
    QElapsedTimer waited;
    waited.start();
    // Each look is a round trip to the X server, which has then carried out whatever the window manager sent
    // before it; the program's own events wait meanwhile, so nothing of the program runs in between.
    while (heldByWindowManager(c, w, wmState) && waited.elapsed() < withinMs)
        QThread::msleep(1);
}

} // namespace platform
