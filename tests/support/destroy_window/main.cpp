// Destroys a process's top-level window on the X display of $DISPLAY, as any other X client
// may: the window it has mapped, or else the first one it maps. No window manager is asked, so
// the program gets no close request: its window is simply gone.
//
//   morvelta-destroy-window <pid> [time limit in ms, 60000]
//
// Prints "destroyed 0x<id>" and exits with 0; exits with 1 when no window of the process maps
// in time, 2 on a failure of the display connection.
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {
template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
Reply<T> reply(T *value)
{
    return Reply<T>(value, &std::free);
}

struct Display
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;

    // A mapped window whose _NET_WM_PID is the process.
    bool isOf(xcb_window_t window, uint32_t pid) const
    {
        auto attributes = reply(xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            return false;
        auto property = reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 4)
            return false;
        uint32_t owner = 0;
        std::memcpy(&owner, xcb_get_property_value(property.get()), sizeof owner);
        return owner == pid;
    }

    xcb_window_t mappedOf(uint32_t pid) const
    {
        auto tree = reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
            if (isOf(children[i], pid))
                return children[i];
        return 0;
    }
};
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <pid> [time limit in ms]\n", argv[0]);
        return 2;
    }
    const auto pid = uint32_t(std::strtoul(argv[1], nullptr, 10));
    const auto limit = std::chrono::milliseconds(argc > 2 ? std::strtol(argv[2], nullptr, 10) : 60000);
    const auto deadline = std::chrono::steady_clock::now() + limit;

    int screenNumber = 0;
    Display display;
    display.connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(display.connection)) {
        std::fprintf(stderr, "cannot open the X display\n");
        xcb_disconnect(display.connection);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(display.connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    display.root = screens.data->root;
    const char pidName[] = "_NET_WM_PID";
    auto atom = reply(xcb_intern_atom_reply(
        display.connection, xcb_intern_atom(display.connection, 0, std::strlen(pidName), pidName), nullptr));
    if (!atom) {
        xcb_disconnect(display.connection);
        return 2;
    }
    display.pidAtom = atom->atom;

    // Maps are watched before the windows already there are looked at, so none slips between.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(display.connection, display.root, XCB_CW_EVENT_MASK, &mask);
    xcb_window_t target = display.mappedOf(pid);
    while (!target) {
        while (!target) {
            auto event = reply(xcb_poll_for_event(display.connection));
            if (!event)
                break;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const xcb_window_t mapped = reinterpret_cast<xcb_map_notify_event_t *>(event.get())->window;
                if (display.isOf(mapped, pid))
                    target = mapped;
            }
        }
        if (target)
            break;
        if (xcb_connection_has_error(display.connection)) {
            std::fprintf(stderr, "the X display connection failed\n");
            xcb_disconnect(display.connection);
            return 2;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            std::fprintf(stderr, "no window of process %u mapped\n", unsigned(pid));
            xcb_disconnect(display.connection);
            return 1;
        }
        pollfd watch = {xcb_get_file_descriptor(display.connection), POLLIN, 0};
        ::poll(&watch, 1, int(left.count()));
    }

    auto failure = reply(xcb_request_check(display.connection, xcb_destroy_window_checked(display.connection, target)));
    xcb_disconnect(display.connection);
    if (failure) {
        std::fprintf(stderr, "destroying window 0x%x failed: X error %d\n", unsigned(target), int(failure->error_code));
        return 2;
    }
    std::printf("destroyed 0x%x\n", unsigned(target));
    return 0;
}
