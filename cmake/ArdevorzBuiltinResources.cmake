# Resources linked into the program: every file resources/builtin/<type>/<id>.<extension> becomes the resource of that
# type and number (platform/shell/resources.h). Included by the build, this file adds the generated table to a target;
# run as a script (cmake -P), it writes the table.
#
# The bytes are pulled in by the assembler's .incbin; the table also carries each file's hash, so a changed file
# changes the generated source and no compiler cache can hand back the old object.

set(ARDEVORZ_RESOURCE_TYPES cursor=1 bitmap=2 icon=3 rcdata=10)

function(ardevorz_write_builtin_resources source_dir output)
    file(GLOB_RECURSE files RELATIVE ${source_dir} ${source_dir}/*)
    list(SORT files)
    set(assembly "")
    set(declarations "")
    set(entries "")
    set(index 0)
    foreach(file IN LISTS files)
        if(NOT file MATCHES "^([a-z]+)/([0-9]+)(\\.[^/]*)?$")
            message(FATAL_ERROR "resources/builtin/${file}: expected <type>/<number>.<extension>")
        endif()
        set(type_name ${CMAKE_MATCH_1})
        set(id ${CMAKE_MATCH_2})
        set(type_number "")
        foreach(pair IN LISTS ARDEVORZ_RESOURCE_TYPES)
            string(REPLACE "=" ";" pair ${pair})
            list(GET pair 0 name)
            if(name STREQUAL type_name)
                list(GET pair 1 type_number)
            endif()
        endforeach()
        if(type_number STREQUAL "")
            message(FATAL_ERROR "resources/builtin/${file}: unknown resource type '${type_name}'")
        endif()
        file(SHA256 ${source_dir}/${file} hash)
        set(symbol ardevorz_builtin_resource_${index})
        string(APPEND assembly
            "    .globl ${symbol}\\n    .hidden ${symbol}\\n    .balign 16\\n${symbol}:\\n"
            "    .incbin \\\"${source_dir}/${file}\\\"\\n"
            "    .globl ${symbol}_end\\n    .hidden ${symbol}_end\\n${symbol}_end:\\n")
        string(APPEND declarations
            "// ${file} sha256 ${hash}\nextern \"C\" const unsigned char ${symbol}[], ${symbol}_end[];\n")
        string(APPEND entries "    {${type_number}, ${id}, ${symbol}, ${symbol}_end},\n")
        math(EXPR index "${index} + 1")
    endforeach()

    set(text "// Made by the build from resources/builtin; do not edit.\n#include \"platform/shell/resources.h\"\n\n")
    if(index GREATER 0)
        string(APPEND text "asm(\".section .rodata.ardevorz_resources,\\\"a\\\"\\n${assembly}    .previous\\n\");\n\n")
        string(APPEND text "${declarations}\nnamespace\n{\nconst platform::ResourceRecord table[] = {\n"
            "${entries}};\n} // namespace\n\n")
        set(table_span "table")
    else()
        set(table_span "")
    endif()
    string(APPEND text "std::span<const platform::ResourceRecord> platform::detail::builtinResources()\n{\n"
        "    return {${table_span}};\n}\n")
    file(WRITE ${output} "${text}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    ardevorz_write_builtin_resources(${SOURCE_DIR} ${OUTPUT})
    return()
endif()

# Adds the table of resources/builtin to a target; it is made again whenever a file there changes.
function(ardevorz_builtin_resources target)
    set(source_dir ${CMAKE_SOURCE_DIR}/resources/builtin)
    set(output ${CMAKE_BINARY_DIR}/generated/builtin_resources.cpp)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${source_dir}/*)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source_dir} -DOUTPUT=${output}
            -P ${CMAKE_SOURCE_DIR}/cmake/ArdevorzBuiltinResources.cmake
        DEPENDS ${files} ${CMAKE_SOURCE_DIR}/cmake/ArdevorzBuiltinResources.cmake
        COMMENT "Linking in the built-in resources")
    target_sources(${target} PRIVATE ${output})
endfunction()
