# Runs Layering.cmake over small plugin trees: it passes a clean tree and
# fails one with an include from engine/ below it, or with a checked folder
# renamed or empty. Run as
#   cmake -DLAYERING=<source>/tests/Layering.cmake -DSCRATCH=<a folder it may empty> -P LayeringCheckTests.cmake
cmake_minimum_required(VERSION 3.21)

# A tree with a source in every checked folder, changed by one step.
function(make_tree root step)
    file(REMOVE_RECURSE "${root}")
    foreach(dir engine tables mts threads)
        file(WRITE "${root}/${dir}/${dir}.h" "#pragma once\n#include <cstdint>\n")
    endforeach()
    if(step STREQUAL "engine include")
        file(APPEND "${root}/threads/threads.h" "#include \"../engine/engine.h\"\n")
    elseif(step STREQUAL "empty folder")
        file(REMOVE "${root}/mts/mts.h")
    elseif(step STREQUAL "renamed folder")
        file(RENAME "${root}/tables" "${root}/table")
    elseif(step STREQUAL "other files only")
        file(RENAME "${root}/threads/threads.h" "${root}/threads/threads.txt")
    endif()
endfunction()

set(failures "")
foreach(case "clean|0|" "engine include|1|threads/threads.h.*engine/engine.h"
        "empty folder|1|/mts/ holds no .h or .cpp file" "renamed folder|1|/tables/ holds no .h or .cpp file"
        "other files only|1|/threads/ holds no .h or .cpp file")
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 step)
    list(GET fields 1 expectFailure)
    list(GET fields 2 expectedText)
    make_tree("${SCRATCH}/plugin" "${step}")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DPLUGIN_DIR=${SCRATCH}/plugin -P ${LAYERING}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(expectFailure AND status EQUAL 0)
        string(APPEND failures "\n  ${step}: passed")
    elseif(NOT expectFailure AND NOT status EQUAL 0)
        string(APPEND failures "\n  ${step}: failed: ${output}")
    elseif(expectFailure AND NOT output MATCHES "${expectedText}")
        string(APPEND failures "\n  ${step}: no '${expectedText}' in: ${output}")
    endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
if(failures)
    message(FATAL_ERROR "the layering check judged wrongly:${failures}")
endif()
