/* Stands in for the desktop's own file chooser (zenity) in the tests: JUCE runs the zenity it finds
 * on the PATH. It opens one window titled as asked (--title=...), saying which process made it, as
 * zenity's does, and answers when a key is pressed in it: Return chooses the file named by
 * PLAUDIX_DESKTOP_CHOOSER_ANSWER (printed, as zenity prints the path chosen), Escape cancels. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* title = "";
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], "--title=", 8) == 0)
            title = argv[i] + 8;

    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
        return 2;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 100, 480, 320, 0, 0, 0xE0E0E0);
    XStoreName(display, window, title);
    const long process = (long)getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, (const unsigned char*)&process, 1);
    Atom closeRequest = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &closeRequest, 1);
    XSelectInput(display, window, KeyPressMask);
    XMapWindow(display, window);

    for (;;)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == closeRequest)
            return 1;
        if (event.type != KeyPress)
            continue;
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Escape)
            return 1;
        if (key == XK_Return)
        {
            const char* answer = getenv("PLAUDIX_DESKTOP_CHOOSER_ANSWER");
            printf("%s\n", answer != NULL ? answer : "");
            return 0;
        }
    }
}
