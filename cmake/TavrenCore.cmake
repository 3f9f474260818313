# tavren_core: the system's own code and the JUCE modules it uses, compiled once and shared by
# the plug-in formats, the tests and the benchmarks.

# The sanitizer builds hold only the subsystems whose tests they run and what those need: the
# processor (with its factory presets) also gives the shared test helpers its parameter layout.
set(TAVREN_SUBSYSTEMS tuning voice processor presets editor)
if(NOT TAVREN_SANITIZER STREQUAL "")
    set(TAVREN_SUBSYSTEMS tuning voice processor presets)
endif()

set(TAVREN_CORE_SOURCES "")
foreach(subsystem IN LISTS TAVREN_SUBSYSTEMS)
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/source/${subsystem}/*.cpp"
        "${PROJECT_SOURCE_DIR}/source/${subsystem}/*.h")
    list(APPEND TAVREN_CORE_SOURCES ${_sources})
endforeach()

add_library(tavren_core STATIC ${TAVREN_CORE_SOURCES})

# juce_audio_processors (parameter tree, synthesiser) pulls in juce_events, juce_data_structures,
# juce_graphics, juce_gui_basics and juce_gui_extra. The full build also holds what the plug-in
# formats need: juce_audio_utils (with juce_audio_devices) for the Standalone, and the plug-in
# client module, which compiles nothing itself but tells the modules that they run in a plug-in.
set(TAVREN_JUCE_MODULES juce::juce_core juce::juce_audio_basics juce::juce_audio_formats juce::juce_dsp
    juce::juce_audio_processors)
if(TAVREN_BUILD_PLUGIN)
    list(APPEND TAVREN_JUCE_MODULES juce::juce_audio_utils juce::juce_audio_plugin_client)
endif()

target_link_libraries(tavren_core
    PRIVATE
        ${TAVREN_JUCE_MODULES}
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# On Linux the web view's libraries are loaded at run time, so juce_gui_extra needs only their
# headers; juce_graphics links the system's image libraries.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_libraries(tavren_core PRIVATE
        juce::pkgconfig_JUCE_BROWSER_LINUX_DEPS
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

target_include_directories(tavren_core PUBLIC "${PROJECT_SOURCE_DIR}/source")

target_compile_definitions(tavren_core
    PUBLIC
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_CURL=0
        JUCE_WEB_BROWSER=1)

# The host tests load the built VST3 through JUCE's own VST3 hosting, which lives in
# juce_audio_processors; enabling it here keeps a single compiled copy of that module.
if(TAVREN_BUILD_PLUGIN)
    target_compile_definitions(tavren_core PUBLIC JUCE_PLUGINHOST_VST3=1)
endif()

# The plug-in binaries carry this library; hidden symbols keep its copy of JUCE from binding to
# another plug-in's or the host's JUCE when both are loaded in one process.
set_target_properties(tavren_core PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN TRUE)

# Consumers see the module headers and settings without linking the modules again, which would
# compile a second copy of them.
target_include_directories(tavren_core INTERFACE $<TARGET_PROPERTY:tavren_core,INCLUDE_DIRECTORIES>)
target_compile_definitions(tavren_core INTERFACE $<TARGET_PROPERTY:tavren_core,COMPILE_DEFINITIONS>)

# A source of the instrument costs little to compile next to the JUCE module headers it reads, so
# each build parses those once, into a precompiled header that the instrument's sources, the test
# helpers, the tests and the benchmarks use. JUCE's own module units set their options before they
# read their headers, so they are compiled without it.
set(TAVREN_PRECOMPILED_HEADERS
    "$<$<COMPILE_LANGUAGE:CXX>:<juce_audio_processors/juce_audio_processors.h>>"
    "$<$<COMPILE_LANGUAGE:CXX>:<juce_dsp/juce_dsp.h>>")
target_precompile_headers(tavren_core PRIVATE ${TAVREN_PRECOMPILED_HEADERS})
file(GLOB _tavren_juce_module_units
    "${TAVREN_JUCE_DIR}/modules/*/*.cpp" "${TAVREN_JUCE_DIR}/modules/*/*.c" "${TAVREN_JUCE_DIR}/modules/*/*.mm")
set_source_files_properties(${_tavren_juce_module_units} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
