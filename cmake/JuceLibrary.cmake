# JUCE is compiled exactly once per configuration: a static library links the modules PRIVATE (so
# their sources are built here and nowhere else) and re-exports their include directories as
# SYSTEM includes together with every JUCE_* definition. All JUCE settings live in this file.

set(PLAUDIX_JUCE_MODULES
    juce::juce_core
    juce::juce_events
    juce::juce_data_structures
    juce::juce_graphics
    juce::juce_gui_basics
    juce::juce_gui_extra
    juce::juce_opengl
    juce::juce_audio_basics
    juce::juce_audio_formats
    juce::juce_audio_processors
    juce::juce_dsp)

set(PLAUDIX_JUCE_DEFINITIONS
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=0)
# JUCE_STANDALONE_APPLICATION is deliberately absent: no module source reads it, and juce_add_plugin
# defines it on the plug-in's shared-code target, where a second value is a redefinition error.

# Link-time optimisation is for what ships and what measures it: the plug-in module and the
# benchmarks. With gcc every Release object carries both the LTO bytecode and ordinary code, so the
# test programs link the ordinary code in seconds instead of re-optimising the whole of JUCE for
# every relink; the LTO links run their partitions in parallel. gcc's driver runs the link-time
# optimiser by itself whenever an object holds LTO bytecode, so every other link says -fno-lto.
# Other compilers keep JUCE's recommended LTO flags everywhere.
add_library(plaudix_lto_objects INTERFACE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(plaudix_lto_objects INTERFACE
        $<$<CONFIG:Release>:-flto=auto> $<$<CONFIG:Release>:-ffat-lto-objects>)
    # Evaluated for the target that links: see plaudix_link_with_lto.
    target_link_options(plaudix_lto_objects INTERFACE
        $<$<CONFIG:Release>:$<IF:$<BOOL:$<TARGET_PROPERTY:PLAUDIX_LINK_WITH_LTO>>,-flto=auto,-fno-lto>>)
else()
    target_link_libraries(plaudix_lto_objects INTERFACE juce::juce_recommended_lto_flags)
endif()

# plaudix_link_with_lto(<target>): the final link of target runs the link-time optimiser.
function(plaudix_link_with_lto target)
    set_target_properties(${target} PROPERTIES PLAUDIX_LINK_WITH_LTO ON)
endfunction()

# plaudix_add_juce_library(<name> [DEFINITIONS ...] [SHARE_OBJECTS_OF <juce library>])
# With SHARE_OBJECTS_OF, the library compiles only juce_audio_processors itself (the one module
# whose code its extra definitions change, such as the plug-in host's JUCE_PLUGINHOST_VST3) and
# takes every other module's object files from the given library of the same configuration, so a
# build compiles the rest of JUCE once.
function(plaudix_add_juce_library name)
    cmake_parse_arguments(ARG "" "SHARE_OBJECTS_OF" "DEFINITIONS" ${ARGN})
    add_library(${name} STATIC)
    # Hidden visibility keeps JUCE's symbols inside the plug-in module, as juce_add_plugin would,
    # so two JUCE plug-ins loaded into one host cannot bind to each other's copies.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
                                             C_VISIBILITY_PRESET hidden
                                             CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
    target_link_libraries(${name} PUBLIC juce::juce_recommended_config_flags plaudix_lto_objects)
    if(ARG_SHARE_OBJECTS_OF)
        set(base ${ARG_SHARE_OBJECTS_OF})
        get_target_property(own_sources juce_audio_processors INTERFACE_JUCE_MODULE_SOURCES)
        target_sources(${name} PRIVATE ${own_sources}
            "$<FILTER:$<TARGET_OBJECTS:${base}>,EXCLUDE,/juce_audio_processors/>")
        # The modules' compile settings as the shared objects were built with them, and their
        # link requirements (system libraries) without their sources.
        target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${base},INCLUDE_DIRECTORIES>)
        target_include_directories(${name} SYSTEM INTERFACE $<TARGET_PROPERTY:${base},INCLUDE_DIRECTORIES>)
        target_compile_definitions(${name} PUBLIC $<TARGET_PROPERTY:${base},COMPILE_DEFINITIONS>
                                                  ${ARG_DEFINITIONS})
        target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:${base},COMPILE_OPTIONS>)
        # Linking a module target would compile its sources again: take the system libraries the
        # modules ask for (libGL, librt, ...) instead.
        foreach(module IN LISTS PLAUDIX_JUCE_MODULES)
            get_target_property(module_libraries ${module} INTERFACE_LINK_LIBRARIES)
            foreach(library IN LISTS module_libraries)
                if(library AND NOT TARGET ${library} AND NOT library MATCHES "^juce::")
                    target_link_libraries(${name} PUBLIC ${library})
                endif()
            endforeach()
        endforeach()
    else()
        target_link_libraries(${name} PRIVATE ${PLAUDIX_JUCE_MODULES})
        target_compile_definitions(${name} PUBLIC ${PLAUDIX_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
        # JUCE's module targets add these privately; our code needs them too to include the headers.
        target_include_directories(${name} SYSTEM INTERFACE
            $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
        target_compile_definitions(${name} INTERFACE
            $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    endif()
    # Debian's JUCE uses the system codecs instead of its bundled copies.
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(PLAUDIX_X11 REQUIRED IMPORTED_TARGET freetype2 fontconfig)
    target_link_libraries(${name} PUBLIC z png jpeg PkgConfig::PLAUDIX_X11 Threads::Threads
                                         ${CMAKE_DL_LIBS})
endfunction()
