include(GoogleTest)
find_package(GTest REQUIRED)

# The entry <name>.SlowNameLookup: the cases of the executable <name> that filter names, run with
# tests/support/slow_getaddrinfo.c preloaded.
function(plaudix_add_slow_name_lookup_entry name filter)
    add_dependencies(${name} plaudix_slow_getaddrinfo)
    add_test(NAME ${name}.SlowNameLookup COMMAND ${name} --gtest_filter=${filter})
    # A case skips where the library is missing; here that is a failure.
    set_tests_properties(${name}.SlowNameLookup PROPERTIES TIMEOUT 600
        ENVIRONMENT "LD_PRELOAD=$<TARGET_FILE:plaudix_slow_getaddrinfo>"
        FAIL_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# plaudix_add_test(<name> [OWN_DISPLAY | NO_DISPLAY] SOURCES ... LIBRARIES ... [CLIPBOARD_TESTS <gtest filter>]
#                  [SLOW_NAME_LOOKUP_TESTS <gtest filter>])
# One executable per part folder, with the shared JUCE-aware test main and support helpers.
# OWN_DISPLAY runs every case (and the listing of the cases) on a virtual X display of its own:
# for tests that move the real pointer or type real keys, which would otherwise reach other test
# processes' windows on the shared display.
# NO_DISPLAY runs every case (and the listing) with DISPLAY unset, as a host rendering from the
# command line or on a server does, even where ctest itself runs under xvfb-run, and with every
# connection to an X server refused: with DISPLAY unset JUCE looks for one on :0, which a desktop
# or a test of OWN_DISPLAY may serve.
# CLIPBOARD_TESTS names the cases that use the X clipboard: ctest runs each case in a process of
# its own on one shared virtual display, and two processes trading the selection at once can make
# Xlib end one of them, so those cases never run at the same time.
# SLOW_NAME_LOOKUP_TESTS names the cases that need every host name lookup to hang and then fail
# (tests/support/slow_getaddrinfo.c): they run together in one entry, <name>.SlowNameLookup, with
# that library preloaded, and in no other entry.
function(plaudix_add_test name)
    cmake_parse_arguments(ARG "OWN_DISPLAY;NO_DISPLAY" "CLIPBOARD_TESTS;SLOW_NAME_LOOKUP_TESTS"
                          "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE plaudix_test_support ${ARG_LIBRARIES} plaudix_warnings)
    if(ARG_OWN_DISPLAY)
        # gtest_discover_tests runs the listing and every case through the target's emulator.
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                              ${PROJECT_SOURCE_DIR}/tests/support/with-own-display.sh)
    endif()
    if(ARG_NO_DISPLAY)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
            "${PROJECT_SOURCE_DIR}/tests/support/without-display.sh;${PLAUDIX_REFUSE_X_LIBRARY}")
        add_dependencies(${name} plaudix_refuse_x_connections)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             PROPERTIES TIMEOUT 600)
        return()
    endif()
    # The cases that run in an entry of their own, left out of the discovered entries.
    set(apart_filter "")
    set(apart_suffix "")
    if(ARG_SLOW_NAME_LOOKUP_TESTS)
        set(apart_filter "-${ARG_SLOW_NAME_LOOKUP_TESTS}")
        set(apart_suffix ":${ARG_SLOW_NAME_LOOKUP_TESTS}")
        plaudix_add_slow_name_lookup_entry(${name} ${ARG_SLOW_NAME_LOOKUP_TESTS})
    endif()
    if(ARG_CLIPBOARD_TESTS)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             TEST_FILTER "-${ARG_CLIPBOARD_TESTS}${apart_suffix}"
                             PROPERTIES TIMEOUT 600)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             TEST_FILTER "${ARG_CLIPBOARD_TESTS}${apart_filter}"
                             PROPERTIES TIMEOUT 600 RESOURCE_LOCK x11_clipboard)
    elseif(ARG_SLOW_NAME_LOOKUP_TESTS)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             TEST_FILTER "${apart_filter}"
                             PROPERTIES TIMEOUT 600)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             PROPERTIES TIMEOUT 600)
    endif()
endfunction()
