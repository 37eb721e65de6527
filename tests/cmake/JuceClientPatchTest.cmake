# Checks the configure-time guards of cmake/JuceClientPatch.cmake on a small made-up client module:
# a JUCE without the wrapper stops the configure saying what is missing, and a wrapper target that
# would compile anything but the mended copy stops it too.
# Run: cmake -DPATCH_MODULE=<cmake/JuceClientPatch.cmake> -DWORK=<scratch folder> -P <this file>
# Each case runs in a cmake process of its own (the guards end the process), through CASE.
cmake_minimum_required(VERSION 3.22)
include("${PATCH_MODULE}")

set(wrapper_file "VST3/juce_VST3_Wrapper.cpp")
set(mended_regex "hostRunLoops\\.find \\(runLoop\\)")

if(DEFINED CASE)
    set(installed "${WORK}/installed/juce_audio_plugin_client")
    set(copy "${WORK}/copy/juce_audio_plugin_client")
    if(CASE STREQUAL "missing wrapper")
        _plaudix_require_wrapper("${installed}" "${wrapper_file}")
    elseif(CASE STREQUAL "present wrapper")
        _plaudix_require_wrapper("${copy}" "${wrapper_file}")
    elseif(CASE STREQUAL "sources from the copy")
        _plaudix_require_compiled_from_copy("${copy}/juce_audio_plugin_client_VST3.cpp;Entry.cpp"
            "${installed}" "${copy}" "${wrapper_file}" "${mended_regex}")
    elseif(CASE STREQUAL "a source from the installed module")
        _plaudix_require_compiled_from_copy(
            "${copy}/juce_audio_plugin_client_VST3.cpp;${installed}/juce_audio_plugin_client_VST2.cpp"
            "${installed}" "${copy}" "${wrapper_file}" "${mended_regex}")
    elseif(CASE STREQUAL "no VST3 source from the copy")
        _plaudix_require_compiled_from_copy("${copy}/juce_audio_plugin_client_VST2.cpp"
            "${installed}" "${copy}" "${wrapper_file}" "${mended_regex}")
    elseif(CASE STREQUAL "an unmended copy")
        _plaudix_require_compiled_from_copy("${copy}/juce_audio_plugin_client_VST3.cpp"
            "${installed}" "${copy}" "${wrapper_file}" "unmatched mend")
    else()
        message(FATAL_ERROR "unknown case ${CASE}")
    endif()
    return()
endif()

# The module: the installed one has its VST3 source but no wrapper; the copy has both, mended.
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${WORK}/installed/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
     "#include \"${wrapper_file}\"\n")
file(WRITE "${WORK}/copy/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp"
     "#include \"${wrapper_file}\"\n")
file(WRITE "${WORK}/copy/juce_audio_plugin_client/${wrapper_file}"
     "if (const auto entry = hostRunLoops.find (runLoop); entry != hostRunLoops.end())\n")

# case | passes | text the output must hold
set(cases
    "missing wrapper|NO|has no VST3 wrapper at ${WORK}/installed/juce_audio_plugin_client/${wrapper_file}"
    "present wrapper|YES|"
    "sources from the copy|YES|"
    "a source from the installed module|NO|would compile ${WORK}/installed/juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp"
    "no VST3 source from the copy|NO|does not compile the mended copy"
    "an unmended copy|NO|lacks a mend")

set(failures 0)
foreach(entry IN LISTS cases)
    string(REPLACE "|" ";" fields "${entry}")
    list(GET fields 0 name)
    list(GET fields 1 passes)
    list(GET fields 2 expected_text)
    execute_process(COMMAND ${CMAKE_COMMAND} -DPATCH_MODULE=${PATCH_MODULE} -DWORK=${WORK}
                            "-DCASE=${name}" -P "${CMAKE_CURRENT_LIST_FILE}"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string(REGEX REPLACE "[ \n]+" " " output "${output}")
    set(ok TRUE)
    if(passes AND NOT result EQUAL 0)
        set(ok FALSE)
    elseif(NOT passes AND result EQUAL 0)
        set(ok FALSE)
    endif()
    if(expected_text)
        string(FIND "${output}" "${expected_text}" at)
        if(at EQUAL -1)
            set(ok FALSE)
        endif()
    endif()
    if(ok)
        message(STATUS "ok: ${name}")
    else()
        message(STATUS "FAILED: ${name} (exit ${result}): ${output}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures GREATER 0)
    message(FATAL_ERROR "${failures} case(s) failed")
endif()
