/* Preloaded (LD_PRELOAD) into tests that need the name lookup of a network with no way out: a
 * DNS server that never answers makes the system's resolver wait for its time-outs and then give
 * up. Every lookup of a host name here sleeps PLAUDIX_SLOW_LOOKUP_SECONDS (from the environment;
 * PLAUDIX_DEFAULT_SLOW_LOOKUP_SECONDS without it) and then fails with EAI_AGAIN, so no name ever
 * becomes an address and nothing leaves the machine. Numeric addresses and "localhost" resolve at
 * once to themselves and to loopback, so loopback servers still work. The test finds the library,
 * the sleep's length and the counts of lookups through the symbols below. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <dlfcn.h>
#include <errno.h>
#include <netdb.h>
#include <stddef.h>
#include <stdlib.h>
#include <strings.h>
#include <time.h>

#define PLAUDIX_EXPORT __attribute__((visibility("default")))

PLAUDIX_EXPORT int plaudix_slow_lookup_seconds = PLAUDIX_DEFAULT_SLOW_LOOKUP_SECONDS;

/* Read once, when the library is loaded and before any lookup. */
__attribute__((constructor)) static void readSleepLength(void)
{
    const char* const seconds = getenv("PLAUDIX_SLOW_LOOKUP_SECONDS");
    if (seconds != NULL && atoi(seconds) > 0)
        plaudix_slow_lookup_seconds = atoi(seconds);
}

static int startedLookups;
static int endedLookups;

/* Lookups of a host name that began sleeping, and those that have given up since. */
PLAUDIX_EXPORT int plaudix_slow_lookups_started(void)
{
    return __atomic_load_n(&startedLookups, __ATOMIC_SEQ_CST);
}

PLAUDIX_EXPORT int plaudix_slow_lookups_ended(void)
{
    return __atomic_load_n(&endedLookups, __ATOMIC_SEQ_CST);
}

typedef int (*LookupFunction)(const char*, const char*, const struct addrinfo*, struct addrinfo**);

static int realLookup(const char* node, const char* service, const struct addrinfo* hints,
                      struct addrinfo** result)
{
    const LookupFunction next = (LookupFunction)dlsym(RTLD_NEXT, "getaddrinfo");
    return next != NULL ? next(node, service, hints, result) : EAI_SYSTEM;
}

static int isNumericAddress(const char* node)
{
    unsigned char address[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, node, address) == 1 || inet_pton(AF_INET6, node, address) == 1;
}

static void sleepFor(int seconds)
{
    struct timespec remaining = {seconds, 0};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

PLAUDIX_EXPORT int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                               struct addrinfo** result)
{
    if (node == NULL || isNumericAddress(node))
        return realLookup(node, service, hints, result);

    if (strcasecmp(node, "localhost") == 0)
    {
        const int wantsIpv6 = hints != NULL && hints->ai_family == AF_INET6;
        return realLookup(wantsIpv6 ? "::1" : "127.0.0.1", service, hints, result);
    }

    const int savedErrno = errno;
    __atomic_add_fetch(&startedLookups, 1, __ATOMIC_SEQ_CST);
    sleepFor(plaudix_slow_lookup_seconds);
    __atomic_add_fetch(&endedLookups, 1, __ATOMIC_SEQ_CST);
    errno = savedErrno;
    return EAI_AGAIN;
}
