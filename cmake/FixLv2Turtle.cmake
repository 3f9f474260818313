# Corrects the LV2 description that JUCE's manifest helper writes, so that the bundle validates
# against the LV2 standard (lv2_validate). Run after the helper, with -DBUNDLE=<bundle dir>
# and -DPLUGIN_URI=<uri>. Every correction must find the text it corrects: a JUCE that writes
# something else stops the build here, rather than shipping an unchecked description.
#
# - The plug-in is not declared a doap:Project, which its doap:maintainer and doap:release need.
# - Parameters carry lv2:portProperty, which applies to ports only; their scale points still
#   list the choices.
# - The UI lists ui:noUserResize as extension data and opts:interface as a feature, each the
#   other kind of thing.
# - The one program's preset stores a state key that is described nowhere.

function(tavren_require_text file text pattern)
    string(FIND "${text}" "${pattern}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${file}: expected text not found: ${pattern}")
    endif()
endfunction()

function(tavren_replace_in_file file pattern replacement)
    file(READ "${file}" text)
    tavren_require_text("${file}" "${text}" "${pattern}")
    string(REPLACE "${pattern}" "${replacement}" text "${text}")
    file(WRITE "${file}" "${text}")
endfunction()

set(dsp "${BUNDLE}/dsp.ttl")
set(ui "${BUNDLE}/ui.ttl")
set(manifest "${BUNDLE}/manifest.ttl")

tavren_replace_in_file("${dsp}" "\ta lv2:InstrumentPlugin ;\n" "\ta lv2:InstrumentPlugin ,\n\t\tdoap:Project ;\n")

file(READ "${dsp}" text)
tavren_require_text("${dsp}" "${text}" "\tlv2:portProperty lv2:enumeration ")
string(REGEX REPLACE "\tlv2:portProperty lv2:enumeration (, lv2:toggled )?;\n" "" text "${text}")
file(WRITE "${dsp}" "${text}")

tavren_replace_in_file("${ui}" "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;\n"
                               "\t\topts:interface ,\n\t\tui:resize ;\n")
tavren_replace_in_file("${ui}" "\t\topts:interface ,\n\t\topts:options ;\n" "\t\topts:options ;\n")

file(READ "${manifest}" text)
tavren_require_text("${manifest}" "${text}" "state:state [ <${PLUGIN_URI}:Program>")
file(APPEND "${manifest}" "
<${PLUGIN_URI}:Program>
	a <http://www.w3.org/1999/02/22-rdf-syntax-ns#Property> ;
	rdfs:label \"Program\" ;
	rdfs:comment \"Index of the program that the preset selects.\" ;
	rdfs:range xsd:int .
")
