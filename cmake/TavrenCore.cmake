# tavren_core: the system's own code and the JUCE modules it uses, compiled once and shared by
# the plug-in formats, the tests and the benchmarks.

# Every build holds every subsystem: the processor's createEditor names the editor, so the
# sanitizer builds need it (and its page) to link.
set(TAVREN_SUBSYSTEMS tuning parameters voice processor presets editor)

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

# The editor's page, built in as binary data. The framework's two front-end scripts come from the
# JUCE tree itself, so they always match the native side of the bridge they talk to.
set(TAVREN_JUCE_FRONTEND "${TAVREN_JUCE_DIR}/modules/juce_gui_extra/native/javascript")
juce_add_binary_data(tavren_web_resources
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES
        "${PROJECT_SOURCE_DIR}/resources/web/index.html"
        "${PROJECT_SOURCE_DIR}/resources/web/styles.css"
        "${PROJECT_SOURCE_DIR}/resources/web/js/app.js"
        "${TAVREN_JUCE_FRONTEND}/index.js"
        "${TAVREN_JUCE_FRONTEND}/check_native_interop.js"
        "${PROJECT_SOURCE_DIR}/resources/web/images/paper1.jpg"
        "${PROJECT_SOURCE_DIR}/resources/web/images/fern_naturalistsmisc1Geor_0089.png")
set_target_properties(tavren_web_resources PROPERTIES CXX_VISIBILITY_PRESET hidden)
target_link_libraries(tavren_core PRIVATE tavren_web_resources)

# The web view runs in a process of its own. A plug-in cannot fork its host, so on Linux the
# framework starts a small helper that it carries as data and writes to a temporary file; it is
# attached here, where juce_gui_extra is compiled, so every format shares one copy.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    juce_link_with_embedded_linux_subprocess(tavren_core)
    target_compile_definitions(tavren_core PUBLIC JUCE_USE_EXTERNAL_TEMPORARY_SUBPROCESS=1)
endif()

# A source of the instrument costs little to compile next to the JUCE module headers it reads, so
# the instrument's sources, the test helpers, the tests, the harness and the benchmarks are compiled
# a folder to a unit (CMake's unity build), and each unit reads those headers once. A file-local
# name therefore has to be unique within its folder. JUCE's module units are one unit per module
# already and stay apart. Switch it off for quick rebuilds of single files while working on them.
option(TAVREN_UNITY_BUILD "Compile the project's sources a folder to a unit" ON)
function(tavren_compile_in_batches target)
    if(NOT TAVREN_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        get_filename_component(path "${source}" ABSOLUTE)
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
        if(path MATCHES "\\.cpp$" AND NOT relative MATCHES "^\\.\\./")
            get_filename_component(folder "${relative}" DIRECTORY)
            set_source_files_properties("${source}" PROPERTIES UNITY_GROUP "${folder}")
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # GCC takes a class of one source that uses another source's file-local type for a linkage
    # mistake once both are in one unit.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()
tavren_compile_in_batches(tavren_core)
