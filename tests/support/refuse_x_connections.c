/* Preloaded (LD_PRELOAD) by tests/support/without-display.sh into programs that must run as on a
 * machine with no X server: every connection to an X server is refused, whichever display it names
 * and whatever servers the machine runs (a desktop's :0, another test's virtual display). Xlib
 * reaches a local server through a socket in /tmp/.X11-unix, by its path or in the abstract
 * namespace, and a remote one on TCP ports 6000 and up; those connections fail as they do where no
 * server listens. Every other connection goes through untouched. Works for any user, where the
 * namespaces that would hide the servers need privileges. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <netinet/in.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>

#define PLAUDIX_EXPORT __attribute__((visibility("default")))

enum
{
    kFirstXTcpPort = 6000,
    kLastXTcpPort = 6063
};

static const char kXSocketFolder[] = "/tmp/.X11-unix/";

static int namesXSocket(const struct sockaddr_un* address, socklen_t length)
{
    const size_t folderLength = sizeof(kXSocketFolder) - 1;
    if (length <= offsetof(struct sockaddr_un, sun_path))
        return 0;
    const char* path = address->sun_path;
    size_t pathLength = length - offsetof(struct sockaddr_un, sun_path);
    /* An abstract socket's name starts with a zero byte, and then reads like the path. */
    if (path[0] == '\0')
    {
        ++path;
        --pathLength;
    }
    return pathLength >= folderLength && memcmp(path, kXSocketFolder, folderLength) == 0;
}

static int isXTcpPort(in_port_t networkOrderPort)
{
    const unsigned port = ntohs(networkOrderPort);
    return port >= kFirstXTcpPort && port <= kLastXTcpPort;
}

static int isXServer(const struct sockaddr* address, socklen_t length)
{
    if (address == NULL)
        return 0;
    switch (address->sa_family)
    {
    case AF_UNIX:
        return namesXSocket((const struct sockaddr_un*)address, length);
    case AF_INET:
        return length >= sizeof(struct sockaddr_in) &&
               isXTcpPort(((const struct sockaddr_in*)address)->sin_port);
    case AF_INET6:
        return length >= sizeof(struct sockaddr_in6) &&
               isXTcpPort(((const struct sockaddr_in6*)address)->sin6_port);
    default:
        return 0;
    }
}

typedef int (*ConnectFunction)(int, const struct sockaddr*, socklen_t);

PLAUDIX_EXPORT int connect(int socket, const struct sockaddr* address, socklen_t length)
{
    if (isXServer(address, length))
    {
        /* What a path with no socket behind it gives; a port with no listener gives the other. */
        errno = address->sa_family == AF_UNIX ? ENOENT : ECONNREFUSED;
        return -1;
    }
    const ConnectFunction next = (ConnectFunction)dlsym(RTLD_NEXT, "connect");
    if (next == NULL)
    {
        errno = ENOSYS;
        return -1;
    }
    return next(socket, address, length);
}
