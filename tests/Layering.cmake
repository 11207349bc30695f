# The parts below the engine reach nothing of it: no file in tables/, mts/
# or threads/ includes one from engine/. Run as
#   cmake -DPLUGIN_DIR=<source>/plugin -P Layering.cmake
set(problems "")
foreach(dir tables mts threads)
    file(GLOB sources "${PLUGIN_DIR}/${dir}/*.h" "${PLUGIN_DIR}/${dir}/*.cpp")
    foreach(source ${sources})
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*engine/")
        foreach(line ${includes})
            string(APPEND problems "\n  ${source}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "includes from engine/ below it:${problems}")
endif()
