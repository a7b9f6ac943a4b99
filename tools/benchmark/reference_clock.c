/* The reference of the benchmark: the least an X window can do that shows a
 * clock the way Kalvero does. It wakes twice a second, just after each whole
 * and half second, and draws the time of day once a second when its text
 * changes. Started with the argument "title", it also titles itself once a
 * second, as Kalvero's countdown must while armed (a window manager mirrors
 * each title into properties of its own). One thread, plain Xlib, no
 * toolkit. */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

static void draw(Display* display, Window window, const char* text) {
    XClearWindow(display, window);
    XDrawString(display, window, DefaultGC(display, DefaultScreen(display)), 400, 60, text, (int)strlen(text));
    XFlush(display);
}

int main(int argc, char** argv) {
    const int titled = argc > 1 && strcmp(argv[1], "title") == 0;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 472, 150, 0,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Reference clock");
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    XFlush(display);

    char shown[16] = "";
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose) draw(display, window, shown);
        }
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const int intoHalfSecond = (int)(now.tv_nsec / 1000000 % 500);
        if (poll(&connection, 1, 500 - intoHalfSecond + 1) > 0) continue;

        char text[16];
        const time_t seconds = time(NULL);
        struct tm local;
        localtime_r(&seconds, &local);
        strftime(text, sizeof text, "%H:%M:%S", &local);
        if (strcmp(text, shown) != 0) {
            strcpy(shown, text);
            if (titled) {
                char title[32];
                snprintf(title, sizeof title, "Start in %s", text);
                XStoreName(display, window, title);
            }
            draw(display, window, shown);
        }
    }
}
