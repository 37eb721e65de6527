# Warnings apply to our own code only; JUCE's headers come in as SYSTEM includes.
add_library(plaudix_warnings INTERFACE)
target_link_libraries(plaudix_warnings INTERFACE juce::juce_recommended_warning_flags)
target_compile_options(plaudix_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                                  -Wno-missing-field-initializers)
if(PLAUDIX_WARNINGS_AS_ERRORS)
    target_compile_options(plaudix_warnings INTERFACE -Werror)
endif()

# plaudix_add_part_library(<name> SOURCES ... [DEPENDS ...])
function(plaudix_add_part_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    # Hidden like JUCE itself: nothing of ours is exported from the plug-in module.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
                                             CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC plaudix_juce ${ARG_DEPENDS} PRIVATE plaudix_warnings)
endfunction()
