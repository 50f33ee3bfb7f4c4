// XGetGeometry with defined results when the drawable is gone.
//
// Mesa's software GLX (drisw, the renderer under Xvfb and on machines without a GPU driver)
// sizes the window's colour buffers from XGetGeometry and ignores its status. When another X
// client has destroyed the window, the request fails, Xlib leaves the outputs untouched and
// Mesa takes whatever its stack held for the width and height: it allocates and copies frames
// of that size, on the render thread, and the heap breaks (any frame, context creation or
// teardown between the destroy and the end of the run). Later Mesa zeroes them first; this
// wrapper, exported by the executable so that the libraries' calls reach it, does the same
// for every caller: a failed call reports an empty geometry, a successful one is unchanged.
#if defined(__linux__) && __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>

#include <dlfcn.h>

namespace {
using GetGeometry = Status (*)(Display *, Drawable, Window *, int *, int *, unsigned int *, unsigned int *,
                               unsigned int *, unsigned int *);

GetGeometry xlibGetGeometry()
{
    // The next definition after the executable's is libX11's (loaded with the GUI libraries).
    if (void *next = dlsym(RTLD_NEXT, "XGetGeometry"))
        return reinterpret_cast<GetGeometry>(next);
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return xlib ? reinterpret_cast<GetGeometry>(dlsym(xlib, "XGetGeometry")) : nullptr;
}
} // namespace

extern "C" __attribute__((visibility("default"))) Status XGetGeometry(Display *display, Drawable drawable,
                                                                      Window *root, int *x, int *y,
                                                                      unsigned int *width, unsigned int *height,
                                                                      unsigned int *border, unsigned int *depth)
{
    static const GetGeometry xlib = xlibGetGeometry();
    *root = 0;
    *x = *y = 0;
    *width = *height = *border = *depth = 0;
    return xlib ? xlib(display, drawable, root, x, y, width, height, border, depth) : 0;
}
#endif
