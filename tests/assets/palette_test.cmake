# Runs palette.cmake on small palettes and templates and checks what it writes, or that it refuses.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(fail what)
    message(SEND_ERROR "${what}")
endfunction()

# Makes OUT from PALETTE_TEXT and TEMPLATE_TEXT; sets `rc`, `err` and `out` in the caller.
function(make format palette_text template_text)
    file(WRITE ${WORK}/palette.txt "${palette_text}")
    file(WRITE ${WORK}/template "${template_text}")
    file(REMOVE ${WORK}/out)
    execute_process(COMMAND ${CMAKE_COMMAND} -DPALETTE=${WORK}/palette.txt -DFORMAT=${format}
                            -DTEMPLATE=${WORK}/template -DOUTPUT=${WORK}/out -P ${SCRIPT}
                    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
    string(REGEX REPLACE "[ \n]+" " " err "${err}")  # CMake wraps its messages
    set(out "")
    if(EXISTS ${WORK}/out)
        file(READ ${WORK}/out out)
    endif()
    set(rc "${rc}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
    set(out "${out}" PARENT_SCOPE)
endfunction()

set(palette "# a heading line\n\nink  #1c2631\nscrim #10182099   # with its opacity\naccentSoft #DCEAF1\n")

# Qt: every entry, opacity first, at the marker's indent; the rest of the template as it was.
make(qml "${palette}" "QtObject {\n    // @palette@\n    readonly property int gap: 12\n}\n")
set(want "QtObject {\n    readonly property color ink: \"#1C2631\"\n    readonly property color scrim: \"#99101820\"\n    readonly property color accentSoft: \"#DCEAF1\"\n    readonly property int gap: 12\n}\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL want)
    fail("qml: rc ${rc} ${err}\ngot:\n${out}\nwanted:\n${want}")
endif()

# CSS: only the entries the style uses, in kebab case, opacity last, on the marker's line.
make(css "${palette}" ":root {\n  /* @palette@ */\n}\na { color: var(--accent-soft); background: var(--scrim); }\n")
set(want ":root {\n  --scrim: #10182099; --accent-soft: #DCEAF1;\n}\na { color: var(--accent-soft); background: var(--scrim); }\n")
if(NOT rc EQUAL 0 OR NOT out STREQUAL want)
    fail("css: rc ${rc} ${err}\ngot:\n${out}\nwanted:\n${want}")
endif()

# A bad palette or template stops the build with the reason, and writes nothing.
set(qml_template "QtObject {\n    // @palette@\n}\n")
set(cases
    "ink 1C2631|palette.txt:1: `ink 1C2631` is not NAME"
    "ink #1C263|is not NAME #RRGGBB"
    "ink #1C2631A|is not NAME #RRGGBB"
    "ink #1C2631 #FFFFFF|is not NAME #RRGGBB"
    "Ink #1C2631|is not NAME #RRGGBB"
    "ink #1G2631|is not NAME #RRGGBB"
    "ink #1C2631\\nink #FFFFFF|palette.txt:2: `ink` is named twice"
    "# only a comment|names no colour")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 text)
    list(GET parts 1 reason)
    string(REPLACE "\\n" "\n" text "${text}")
    make(qml "${text}\n" "${qml_template}")
    string(FIND "${err}" "${reason}" at)
    if(rc EQUAL 0 OR at EQUAL -1 OR EXISTS ${WORK}/out)
        fail("palette `${text}`: rc ${rc}, wanted `${reason}` in: ${err}")
    endif()
endforeach()
foreach(template "QtObject {}\n" "// @palette@\n// @palette@\n" "x // @palette@\n")
    make(qml "ink #1C2631\n" "${template}")
    if(rc EQUAL 0 OR NOT err MATCHES "palette: " OR EXISTS ${WORK}/out)
        fail("template `${template}`: rc ${rc}: ${err}")
    endif()
endforeach()
make(svg "ink #1C2631\n" "${qml_template}")
if(rc EQUAL 0 OR NOT err MATCHES "it is qml or css")
    fail("format svg: rc ${rc}: ${err}")
endif()
