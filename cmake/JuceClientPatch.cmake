# The plug-in's VST3 client layer is Debian's JUCE with two places of its VST3 wrapper mended,
# because as installed the wrapper leaves editors that a host shows undrawn.
#
# 1. The wrapper keeps the host's run loops in a multiset, one entry per attached view, and listens
#    to the first. When a view is removed it calls hostRunLoops.erase (runLoop), which erases every
#    entry of that loop. Hosts give all plug-in views one run loop (Ardour does, and so does JUCE's
#    own VST3 host), so removing one instance or editor emptied the set: the plug-in stopped
#    listening to the host's loop, and every other editor stopped drawing and taking input until a
#    new view was attached. The mended line erases one entry.
# 2. The host calls the plug-in when one of its file descriptors is readable. JUCE reads X events
#    only when its X connection's socket is, but any round trip made while it handles another
#    descriptor (the XSync with which it destroys a window, a pointer query) reads the events sent
#    so far into Xlib's queue and leaves the socket empty. The Expose events of an editor uncovered
#    by a closing dialog then waited, and the dialog's picture stayed on the editor, until some new
#    X input arrived. The mended handler dispatches the events already queued after every call.
#
# JUCE is neither vendored nor fetched: at configure time the installed juce_audio_plugin_client
# module is copied into the build tree, each line to mend is checked to be there exactly once and
# replaced in the copy, and the plug-in compiles the copy instead of the installed module. The
# check runs again whenever the installed module changes. A mend the installed wrapper already has
# is left out (an installed wrapper that has both is compiled as it is); a wrapper that holds
# neither the line nor the mended form stops the configure.

# Reads file into out_var byte for byte, and its line ending into newline_var: file(READ) drops
# carriage returns, and JUCE's sources end their lines with CR LF.
function(_plaudix_read_bytes file out_var newline_var)
    file(READ "${file}" text)
    file(READ "${file}" bytes HEX)
    string(ASCII 13 carriage_return)
    foreach(newline IN ITEMS "\n" "${carriage_return}\n")
        string(REPLACE "\n" "${newline}" candidate "${text}")
        string(HEX "${candidate}" candidate_bytes)
        if(candidate_bytes STREQUAL bytes)
            set(${out_var} "${candidate}" PARENT_SCOPE)
            set(${newline_var} "${newline}" PARENT_SCOPE)
            return()
        endif()
    endforeach()
    message(FATAL_ERROR "cmake/JuceClientPatch.cmake cannot read ${file} byte for byte.")
endfunction()

# _plaudix_mend(<text var> <newline> <original> <replacement> <mended regex> <fault> <mend> <copy var>)
# Replaces the one occurrence of original in the text with replacement, whose lines end in newline,
# and sets the copy variable to TRUE; leaves the text as it is when it already matches the mended
# regex. fault says what the original line does, mend what the mended form does. Stops the
# configure when original occurs more than once, or when neither it nor the mended form is there.
function(_plaudix_mend text_var newline original replacement mended_regex fault mend copy_var)
    set(text "${${text_var}}")
    if(text MATCHES "${mended_regex}")
        message(STATUS "JUCE's VST3 wrapper already ${mend}")
        return()
    endif()
    string(FIND "${text}" "${original}" first)
    string(FIND "${text}" "${original}" last REVERSE)
    if(first EQUAL -1)
        message(FATAL_ERROR
            "JUCE's VST3 wrapper neither holds the line `${original}`, with which it ${fault}, nor "
            "${mend} already. cmake/JuceClientPatch.cmake needs updating for this JUCE.")
    endif()
    if(NOT first EQUAL last)
        message(FATAL_ERROR
            "JUCE's VST3 wrapper holds `${original}` more than once; cmake/JuceClientPatch.cmake "
            "replaces exactly one and needs updating for this JUCE.")
    endif()
    string(REPLACE "\n" "${newline}" replacement "${replacement}")
    string(REPLACE "${original}" "${replacement}" text "${text}")
    message(STATUS "JUCE's VST3 wrapper ${fault}: the copy ${mend}")
    set(${text_var} "${text}" PARENT_SCOPE)
    set(${copy_var} TRUE PARENT_SCOPE)
endfunction()

# Stops the configure, saying what is missing, when the installed client module has no wrapper.
function(_plaudix_require_wrapper installed wrapper_file)
    if(NOT EXISTS "${installed}/${wrapper_file}")
        message(FATAL_ERROR
            "The JUCE found by find_package(JUCE) has no VST3 wrapper at ${installed}/${wrapper_file}. "
            "The plug-in's VST3 client layer is compiled from that file: install JUCE's module sources "
            "with the VST3 client (Debian: juce-modules-source) or point JUCE_DIR at a JUCE that has it.")
    endif()
endfunction()

# Stops the configure unless the sources that the VST3 wrapper target compiles come from the copy:
# none from the installed module, and among them the copy's VST3 source, which includes the mended
# wrapper beside it; and unless the copied wrapper holds every mend (regexes in mended_regexes).
function(_plaudix_require_compiled_from_copy sources installed copy wrapper_file mended_regexes)
    foreach(source IN LISTS sources)
        string(FIND "${source}" "${installed}/" at)
        if(at EQUAL 0)
            message(FATAL_ERROR
                "The plug-in's VST3 client would compile ${source} from the installed JUCE, not from "
                "the mended copy in ${copy}. cmake/JuceClientPatch.cmake needs updating for this JUCE.")
        endif()
    endforeach()
    set(vst3_source "${copy}/juce_audio_plugin_client_VST3.cpp")
    if(NOT vst3_source IN_LIST sources)
        message(FATAL_ERROR
            "The plug-in's VST3 client does not compile the mended copy's ${vst3_source}. "
            "cmake/JuceClientPatch.cmake needs updating for this JUCE.")
    endif()
    file(STRINGS "${vst3_source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"${wrapper_file}\"")
    if(NOT includes)
        message(FATAL_ERROR
            "${vst3_source} does not include \"${wrapper_file}\" beside it, so the mended wrapper "
            "would not be compiled. cmake/JuceClientPatch.cmake needs updating for this JUCE.")
    endif()
    file(READ "${copy}/${wrapper_file}" copied_wrapper)
    foreach(regex IN LISTS mended_regexes)
        if(NOT copied_wrapper MATCHES "${regex}")
            message(FATAL_ERROR
                "The copied wrapper ${copy}/${wrapper_file} lacks a mend (${regex}). "
                "cmake/JuceClientPatch.cmake needs updating for this JUCE.")
        endif()
    endforeach()
endfunction()

# plaudix_use_patched_juce_vst3_client(<plug-in target>)
# Call after juce_add_plugin. The VST3 wrapper target <plug-in target>_VST3 must exist.
function(plaudix_use_patched_juce_vst3_client plugin_target)
    get_target_property(modules_dir juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(installed "${modules_dir}/juce_audio_plugin_client")
    set(wrapper_file "VST3/juce_VST3_Wrapper.cpp")
    # Any change to the installed module copies it again and checks the wrapper again.
    file(GLOB_RECURSE module_files LIST_DIRECTORIES FALSE "${installed}/*")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${module_files})
    _plaudix_require_wrapper("${installed}" "${wrapper_file}")
    _plaudix_read_bytes("${installed}/${wrapper_file}" wrapper newline)
    set(run_loop_mended "hostRunLoops\\.find \\(runLoop\\)")
    set(queue_mended "onFDIsSet[^}]*xEventsQueued")

    set(copy_needed FALSE)
    _plaudix_mend(wrapper "${newline}"
        "hostRunLoops.erase (runLoop);"
        "if (const auto entry = hostRunLoops.find (runLoop); entry != hostRunLoops.end()) hostRunLoops.erase (entry);"
        "${run_loop_mended}"
        "erases every entry of a removed view's run loop"
        "erases only the removed view's entry of its run loop" copy_needed)
    set(invoke_line "        LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);")
    _plaudix_mend(wrapper "${newline}"
        "${invoke_line}"
        "${invoke_line}

        // X events that a round trip read into Xlib's queue leave the socket empty: dispatch them
        // now, since the host calls again only when more X data arrives.
        if (auto* xWindowSystem = XWindowSystem::getInstanceWithoutCreating())
            if (auto* display = xWindowSystem->getDisplay())
                if (X11Symbols::getInstance()->xEventsQueued (display, QueuedAlready) > 0)
                    LinuxEventLoopInternal::invokeEventLoopCallbackForFd (X11Symbols::getInstance()->xConnectionNumber (display));"
        "${queue_mended}"
        "leaves X events that were read into Xlib's queue waiting for more X input"
        "dispatches queued X events after every call from the host" copy_needed)

    if(NOT copy_needed)
        message(STATUS "Compiling JUCE's VST3 client module as installed: ${installed}")
        return()
    endif()

    set(copy_root "${CMAKE_BINARY_DIR}/juce_patched")
    set(copy "${copy_root}/juce_audio_plugin_client")
    # The whole module, so that every include of it, relative or through the modules folder, finds
    # the copy. The wrapper is written separately, and only when it changes, so that configuring
    # again does not rebuild the plug-in.
    file(COPY "${installed}" DESTINATION "${copy_root}" PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)
    file(WRITE "${copy}/${wrapper_file}.new" "${wrapper}")
    file(COPY_FILE "${copy}/${wrapper_file}.new" "${copy}/${wrapper_file}" ONLY_IF_DIFFERENT)
    file(REMOVE "${copy}/${wrapper_file}.new")

    # The wrapper target compiles the module's sources, which it takes from this interface library,
    # and finds the module's headers through the modules folder: both now lead to the copy.
    get_target_property(client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    set(copied_sources)
    foreach(source IN LISTS client_sources)
        string(FIND "${source}" "${installed}/" at)
        if(at EQUAL 0)
            string(REPLACE "${installed}/" "${copy}/" source "${source}")
        endif()
        list(APPEND copied_sources "${source}")
    endforeach()
    set_property(TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES ${copied_sources})

    # The wrapper target must take its client sources from that interface library, and those must
    # now all be the copy's.
    get_target_property(wrapper_links ${plugin_target}_VST3 LINK_LIBRARIES)
    if(NOT "juce::juce_audio_plugin_client_VST3" IN_LIST wrapper_links AND
       NOT "juce_audio_plugin_client_VST3" IN_LIST wrapper_links)
        message(FATAL_ERROR
            "${plugin_target}_VST3 does not link juce_audio_plugin_client_VST3, whose sources were "
            "redirected to the mended copy. cmake/JuceClientPatch.cmake needs updating for this JUCE.")
    endif()
    get_target_property(compiled_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    get_target_property(shared_code_sources ${plugin_target} SOURCES)
    _plaudix_require_compiled_from_copy("${compiled_sources};${shared_code_sources}" "${installed}"
        "${copy}" "${wrapper_file}" "${run_loop_mended};${queue_mended}")
    target_include_directories(${plugin_target}_VST3 SYSTEM BEFORE PRIVATE "${copy_root}")
    message(STATUS "Compiling the mended copy of JUCE's VST3 client module: ${copy}")
endfunction()
