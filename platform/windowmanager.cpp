#include "platform/windowmanager.h"

#include "platform/xdisplay.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

using vb::xdisplay::atom;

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

// The window manager has taken the window in: its WM_STATE says Normal and the window is mapped, or Iconic.
bool takenIn(xcb_connection_t* c, xcb_window_t w, xcb_atom_t wmState) {
    const xcb_get_property_cookie_t stateCookie = xcb_get_property(c, 0, w, wmState, wmState, 0, 1);
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(c, w);
    xcb_get_property_reply_t* state = xcb_get_property_reply(c, stateCookie, nullptr);
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(c, attributesCookie, nullptr);
    uint32_t value = 0; // WithdrawnState
    if (state && state->format == 32 && state->value_len >= 1) memcpy(&value, xcb_get_property_value(state), sizeof value);
    const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
    free(state);
    free(attributes);
    return (value == 1 && mapped) || value == 3; // NormalState, IconicState
}

// A window manager runs on the display: it names its check window on the root window.
bool windowManagerRuns(xcb_connection_t* c) {
    static const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool runs = reply && reply->format == 32 && reply->value_len >= 1;
    free(reply);
    return runs;
}

} // namespace

void keepOutOfTaskBar(QWidget* window) {
    xcb_connection_t* c = window ? vb::xdisplay::connection() : nullptr;
    if (!c) return;
    const auto w = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skip = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return;

    if (!window->windowHandle() || !window->windowHandle()->isVisible()) {
        // Not mapped yet: the state the window manager reads when it maps. The platform keeps what it finds
        // there and adds its own states to it.
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        bool present = false;
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
            present = std::find(atoms, atoms + count, skip) != atoms + count;
        }
        free(reply);
        if (!present) xcb_change_property(c, XCB_PROP_MODE_APPEND, w, state, XCB_ATOM_ATOM, 32, 1, &skip);
    } else {
        // Mapped: the window manager owns the state and is asked to add it (1: add; source 1: an application).
        vb::xdisplay::tellWindowManager(c, w, state, {1, skip, 0, 1});
    }
    xcb_flush(c);
}

void awaitWithdrawal(QWidget* window, int withinMs) {
    xcb_connection_t* c = window && withinMs > 0 ? vb::xdisplay::connection() : nullptr;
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

void awaitTakenIn(QWidget* window, int withinMs) {
    xcb_connection_t* c = window && withinMs > 0 ? vb::xdisplay::connection() : nullptr;
    if (!c || !window->internalWinId() || !windowManagerRuns(c)) return;
    const auto w = static_cast<xcb_window_t>(window->internalWinId());
    static const xcb_atom_t wmState = atom(c, "WM_STATE");
    if (wmState == XCB_ATOM_NONE) return;
    QElapsedTimer waited;
    waited.start();
    // As above: each look is a round trip, and nothing of the program runs in between.
    while (!takenIn(c, w, wmState) && waited.elapsed() < withinMs)
        QThread::msleep(1);
}

} // namespace platform
