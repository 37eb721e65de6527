# Sanitizer and fuzzing builds. They apply to every target, JUCE included, because a sanitizer
# only sees what was compiled with it (ThreadSanitizer in particular needs JUCE's own atomics and
# locks instrumented to avoid false reports).
set(PLAUDIX_SANITIZERS "" CACHE STRING "Comma-separated -fsanitize= list, e.g. address,undefined or thread")
option(PLAUDIX_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)

if(PLAUDIX_SANITIZERS)
    add_compile_options(-fsanitize=${PLAUDIX_SANITIZERS} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${PLAUDIX_SANITIZERS})
    if(PLAUDIX_SANITIZERS MATCHES "undefined")
        # A UB report must fail the run, not scroll past.
        add_compile_options(-fno-sanitize-recover=undefined)
    endif()
endif()

if(PLAUDIX_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "PLAUDIX_BUILD_FUZZERS needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
