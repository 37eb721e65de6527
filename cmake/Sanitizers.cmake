# Sanitizer and fuzzing builds. They apply to every target, JUCE included, because a sanitizer
# only sees what was compiled with it (ThreadSanitizer in particular needs JUCE's own atomics and
# locks instrumented to avoid false reports).
#
# scripts/test.sh configures two such trees with clang and RelWithDebInfo (no LTO, debug info for
# the reports): build/asan with -DPLAUDIX_SANITIZERS=address,undefined -DPLAUDIX_BUILD_FUZZERS=ON,
# and build/tsan with -DPLAUDIX_SANITIZERS=thread.
set(PLAUDIX_SANITIZERS "" CACHE STRING "Comma-separated -fsanitize= list, e.g. address,undefined or thread")
option(PLAUDIX_BUILD_FUZZERS "Build the libFuzzer targets (needs clang)" OFF)

if(PLAUDIX_SANITIZERS)
    add_compile_options(-fsanitize=${PLAUDIX_SANITIZERS} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${PLAUDIX_SANITIZERS})
    if(PLAUDIX_SANITIZERS MATCHES "undefined")
        # A UB report must fail the run, not scroll past.
        add_compile_options(-fno-sanitize-recover=undefined)
        # Recoverable only so that tests/hardening/ubsan.supp can name JUCE-internal reports shown
        # to be harmless; UBSAN_OPTIONS=halt_on_error=1 still stops on every other one.
        add_compile_options(-fsanitize-recover=enum,signed-integer-overflow)
        # The vptr check takes an object whose base lies more than 1 MB from its start for a bad
        # pointer ("offset to top too big"). PlaudixProcessor holds the plate reverb's delay lines
        # inline (about 5.7 MB) with juce::AudioProcessor as a virtual base behind them, so every
        # use of an object through that base would be reported. Clang leaves out the checks of the
        # types in the ignore list only; gcc has no such list, so there the check goes.
        if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            add_compile_options(
                -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/tests/hardening/ubsan-vptr-ignorelist.txt)
        else()
            add_compile_options(-fno-sanitize=vptr)
        endif()
    endif()
    # A sanitizer's runtime lives in the executable, never in a shared library: the plug-in module
    # takes the runtime's symbols from the instrumented host. JUCE links the module with
    # --no-undefined, so this is appended after it once every target exists.
    function(plaudix_let_plugin_use_host_sanitizer_runtime)
        if(TARGET Plaudix_VST3)
            target_link_options(Plaudix_VST3 PRIVATE -Wl,-z,undefs)
        endif()
    endfunction()
    cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL plaudix_let_plugin_use_host_sanitizer_runtime)
endif()

if(PLAUDIX_BUILD_FUZZERS)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "PLAUDIX_BUILD_FUZZERS needs clang (libFuzzer)")
    endif()
    # Coverage instrumentation everywhere; only the fuzz targets link libFuzzer's main. The other
    # executables get the coverage callbacks from the sanitizer runtime.
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
