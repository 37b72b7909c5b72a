# Writes OUT, a C++ source defining ElementFieldsOf(controller): every element field that the app's
# headers under ROOT/app declare for the controller's classes, with its value, and ElementFieldClasses():
# the classes that declare any. Run at build time, so that a field added to a header is checked by the
# wiring test without editing the test.
#
# A field is a member line of a class, in the form the code is written in (another form of a member that
# holds Element* stops the build):
#     Element* Name = nullptr;
#     std::array<Element*, N> Name{};   (or another standard container of Element*)
file(GLOB_RECURSE headers RELATIVE ${ROOT} ${ROOT}/app/*.h)
list(SORT headers)
set(includes "")
set(body "")
set(classes "")
foreach(header ${headers})
    file(STRINGS ${ROOT}/${header} lines)
    set(class "")
    set(opened FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^(class|struct) ([A-Za-z0-9_]+)[ :{]")
            if(opened)
                string(APPEND body "    }\n")
            endif()
            set(class ${CMAKE_MATCH_2})
            set(opened FALSE)
            continue()
        elseif(line MATCHES "^    Element\\* ([A-Za-z0-9_]+) = nullptr;")
            set(field ${CMAKE_MATCH_1})
            set(entry "        out.push_back({\"${class}::${field}\", t->${field}});\n")
        elseif(line MATCHES "^    std::[a-z_]+<Element\\*[^>]*> ([A-Za-z0-9_]+)\\{\\};")
            set(field ${CMAKE_MATCH_1})
            string(CONCAT entry "        for (std::size_t i = 0; i < t->${field}.size(); ++i)\n"
                                "            out.push_back({\"${class}::${field}[\" + std::to_string(i) + \"]\", t->${field}[i]});\n")
        elseif(line MATCHES "^ +[^/(]*Element\\*[^(]*;")
            # A field written another way would silently go unchecked: the form above is the rule.
            message(FATAL_ERROR "${header}: an element field not in the form this script reads: ${line}")
        else()
            continue()
        endif()
        if(NOT opened)
            string(APPEND body "    if (auto* t = dynamic_cast<${class}*>(&c)) {\n")
            string(APPEND classes "\"${class}\", ")
            list(APPEND included ${header})
            set(opened TRUE)
        endif()
        string(APPEND body "${entry}")
    endforeach()
    if(opened)
        string(APPEND body "    }\n")
    endif()
endforeach()
list(REMOVE_DUPLICATES included)
foreach(header ${included})
    string(APPEND includes "#include \"${header}\"\n")
endforeach()
file(CONFIGURE OUTPUT ${OUT} @ONLY CONTENT [[
// Made by tests/scene/element_fields.cmake from the app's headers; edits are lost at the next build.

#include <string>
#include <utility>
#include <vector>

@includes@
namespace tolvane {

std::vector<std::pair<std::string, Element*>> ElementFieldsOf(Controller& c) {
    std::vector<std::pair<std::string, Element*>> out;
@body@    return out;
}

std::vector<std::string> ElementFieldClasses() { return {@classes@}; }

}  // namespace tolvane
]])
