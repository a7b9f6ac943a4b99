"""Screen lockers as a user's desktop has them, for the tests and the
benchmark: on X11 a locker grabs the keyboard, which another client sees
only as its own grab being refused."""

import ctypes

GRAB_SUCCESS, ALREADY_GRABBED = 0, 1


def keyboard_grabbed(display):
    """Whether another client holds the keyboard: our own grab is refused.
    None when the display could not be opened this time (on this Xvfb a
    client now and then fails to connect while another connects)."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                   ctypes.c_ulong]
    xlib.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        return None
    try:
        result = xlib.XGrabKeyboard(connection, xlib.XDefaultRootWindow(connection), 0, 1, 1, 0)
        if result == GRAB_SUCCESS:
            xlib.XUngrabKeyboard(connection, 0)
        return result == ALREADY_GRABBED
    finally:
        xlib.XCloseDisplay(connection)
