include(GoogleTest)
find_package(GTest REQUIRED)

# plaudix_add_test(<name> SOURCES ... LIBRARIES ...)
# One executable per part folder, with the shared JUCE-aware test main and support helpers.
function(plaudix_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE plaudix_test_support ${ARG_LIBRARIES} plaudix_warnings)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST
                         PROPERTIES TIMEOUT 600)
endfunction()
