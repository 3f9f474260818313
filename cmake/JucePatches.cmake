# Refuses a JUCE tree that lacks our fixes (scripts/patches, applied by scripts/setup.sh): the
# web view's UTF-8 messages, the end of its pipes and its libraries kept loaded, the base64
# decoder's stated length, and the LV2 wrapper's host options and activate(). The setup, and
# Debian's JUCE with it, is Linux's; elsewhere the tree is the builder's own (another JUCE, which
# may not need them or take them), and is taken as it is.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    find_program(TAVREN_PATCH_PROGRAM patch REQUIRED)
    file(GLOB _tavren_juce_patches "${PROJECT_SOURCE_DIR}/scripts/patches/*.patch")
    foreach(_patch IN LISTS _tavren_juce_patches)
        execute_process(
            COMMAND "${TAVREN_PATCH_PROGRAM}" -d "${TAVREN_JUCE_DIR}" -p1 -R --dry-run -F0 -s -f
            INPUT_FILE "${_patch}"
            RESULT_VARIABLE _applied
            OUTPUT_QUIET ERROR_QUIET)
        if(NOT _applied EQUAL 0)
            get_filename_component(_name "${_patch}" NAME)
            message(FATAL_ERROR "The JUCE tree '${TAVREN_JUCE_DIR}' lacks our patch ${_name}: "
                                "run scripts/setup.sh, or apply scripts/patches/${_name} to it with patch -p1.")
        endif()
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_tavren_juce_patches})
endif()
