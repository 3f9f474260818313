# The plug-in: VST3, LV2 and Standalone (and the Audio Unit on macOS), built by JUCE's plug-in
# client around tavren_core.
#
# One compiled copy of JUCE. juce_add_plugin makes a "shared code" library (Tavren) that every
# format target (Tavren_VST3, Tavren_LV2, Tavren_Standalone) links, and links the module
# juce_audio_plugin_client into it. JUCE modules are interface libraries that hand their sources
# to whatever links them, so that link would compile juce_audio_processors and everything below it
# a second time, beside the copy in tavren_core, with two sets of the same symbols in one binary.
# Instead:
# - tavren_core links juce_audio_plugin_client itself (the module has no sources of its own; it
#   brings its headers, its dependencies and the definitions that say a plug-in client exists);
# - the shared code target has that link taken out again and links tavren_core, so the format
#   targets reach the modules only through tavren_core's one compiled copy;
# - each format target still compiles its own wrapper (juce_audio_plugin_client_<format>, which
#   JUCE links to it separately) with the include paths and module definitions that JUCE
#   re-exports from the shared code target, and those come from tavren_core: the wrapper sees
#   exactly the module settings the modules were compiled with.

set(TAVREN_PLUGIN_FORMATS VST3 LV2 Standalone)
if(APPLE)
    list(APPEND TAVREN_PLUGIN_FORMATS AU)
endif()

# The LV2 URI names the plug-in in LV2 hosts' sessions, so it never changes once released.
set(TAVREN_LV2_URI "urn:tavren:tavren")

# The maker's name is only shown (hosts list it as the vendor, as the page's brand does); the
# codes, the product name and the LV2 URI are what saved sessions find the plug-in by.
juce_add_plugin(Tavren
    PRODUCT_NAME "Tavren"
    COMPANY_NAME "Kestrune Audio"
    BUNDLE_ID "org.tavren.Tavren"
    DESCRIPTION "Physically modelled harp"
    FORMATS ${TAVREN_PLUGIN_FORMATS}
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    PLUGIN_MANUFACTURER_CODE Tavn
    PLUGIN_CODE Thrp
    LV2URI "${TAVREN_LV2_URI}"
    AU_EXPORT_PREFIX TavrenAU
    AU_MAIN_TYPE kAudioUnitType_MusicDevice
    VST3_CATEGORIES Instrument
    COPY_PLUGIN_AFTER_BUILD FALSE)

function(tavren_unlink_plugin_client_modules target)
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        get_target_property(libraries ${target} ${property})
        list(REMOVE_ITEM libraries juce::juce_audio_plugin_client "$<LINK_ONLY:juce::juce_audio_plugin_client>")
        set_target_properties(${target} PROPERTIES ${property} "${libraries}")
    endforeach()
endfunction()

tavren_unlink_plugin_client_modules(Tavren)

target_sources(Tavren PRIVATE "${PROJECT_SOURCE_DIR}/source/PluginEntry.cpp")
target_link_libraries(Tavren PRIVATE tavren_core)

# Debian's JUCE defines a placeholder LV2 URI before JUCE's generated header is read, so the real
# one has to arrive as a definition; public, so that the LV2 wrapper sees it.
target_compile_definitions(Tavren PUBLIC JucePlugin_LV2URI="${TAVREN_LV2_URI}")

# After JUCE's manifest helper has written the bundle's description (a post-build step that
# juce_add_plugin added first, so it runs first).
add_custom_command(TARGET Tavren_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -DBUNDLE=$<TARGET_FILE_DIR:Tavren_LV2> -DPLUGIN_URI=${TAVREN_LV2_URI}
            -P "${PROJECT_SOURCE_DIR}/cmake/FixLv2Turtle.cmake"
    VERBATIM)
