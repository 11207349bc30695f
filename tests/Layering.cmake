# The parts below the engine reach nothing of it: no file in tables/, mts/
# or threads/ includes one from engine/. A folder without a source file fails
# the check too: renamed or emptied, it would pass unread. Run as
#   cmake -DPLUGIN_DIR=<source>/plugin -P Layering.cmake
set(problems "")
foreach(dir tables mts threads)
    file(GLOB sources "${PLUGIN_DIR}/${dir}/*.h" "${PLUGIN_DIR}/${dir}/*.cpp")
    if(NOT sources)
        string(APPEND problems "\n  ${PLUGIN_DIR}/${dir}/ holds no .h or .cpp file to check")
    endif()
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*engine/")
        foreach(line ${includes})
            string(APPEND problems "\n  ${source} includes from engine/: ${line}")
        endforeach()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "the layering check failed:${problems}")
endif()
