/* Tries to open the X display named on the command line: exit status 0 when it opened, 1 when no
 * server could be reached, 2 on wrong use. For tests/support/without-display-test.sh. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: %s <display>\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(argv[1]);
    if (display == NULL)
        return 1;
    XCloseDisplay(display);
    return 0;
}
