include(GoogleTest)
find_package(GTest REQUIRED)

# plaudix_add_test(<name> [OWN_DISPLAY | NO_DISPLAY] SOURCES ... LIBRARIES ... [CLIPBOARD_TESTS <gtest filter>])
# One executable per part folder, with the shared JUCE-aware test main and support helpers.
# OWN_DISPLAY runs every case (and the listing of the cases) on a virtual X display of its own:
# for tests that move the real pointer or type real keys, which would otherwise reach other test
# processes' windows on the shared display.
# NO_DISPLAY runs every case (and the listing) with DISPLAY unset, as a host rendering from the
# command line or on a server does, even where ctest itself runs under xvfb-run. With DISPLAY unset
# JUCE looks for an X server on :0, where a test of OWN_DISPLAY may have started one, so these cases
# run while no other test does.
# CLIPBOARD_TESTS names the cases that use the X clipboard: ctest runs each case in a process of
# its own on one shared virtual display, and two processes trading the selection at once can make
# Xlib end one of them, so those cases never run at the same time.
function(plaudix_add_test name)
    cmake_parse_arguments(ARG "OWN_DISPLAY;NO_DISPLAY" "CLIPBOARD_TESTS" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE plaudix_test_support ${ARG_LIBRARIES} plaudix_warnings)
    if(ARG_OWN_DISPLAY)
        # gtest_discover_tests runs the listing and every case through the target's emulator.
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                              ${PROJECT_SOURCE_DIR}/tests/support/with-own-display.sh)
    endif()
    if(ARG_NO_DISPLAY)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                              ${PROJECT_SOURCE_DIR}/tests/support/without-display.sh)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
        return()
    endif()
    if(ARG_CLIPBOARD_TESTS)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             TEST_FILTER "-${ARG_CLIPBOARD_TESTS}"
                             PROPERTIES TIMEOUT 600)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             TEST_FILTER "${ARG_CLIPBOARD_TESTS}"
                             PROPERTIES TIMEOUT 600 RESOURCE_LOCK x11_clipboard)
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                             PROPERTIES TIMEOUT 600)
    endif()
endfunction()
