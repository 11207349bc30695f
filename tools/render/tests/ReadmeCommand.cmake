# The README's render command works as written after the README's set-up:
# scripts/run builds the program it calls, and the files it names are there
# (a MIDI file stands in for the user's own song.mid). Run as
#   cmake -DSOURCE_DIR=<source> -DRENDER=<halvorn-render> -DMIDI=<a MIDI file>
#         -DSCRATCH=<a folder it may empty> -P ReadmeCommand.cmake
cmake_minimum_required(VERSION 3.21)

# The first indented line that runs the renderer, its continuation lines
# joined to it.
file(READ "${SOURCE_DIR}/README.md" readme)
string(REPLACE "\\\n" " " readme "${readme}")
if(NOT readme MATCHES "\n    (build/tools/halvorn-render [^\n]*)")
    message(FATAL_ERROR "the README shows no command that starts with build/tools/halvorn-render")
endif()
set(command "${CMAKE_MATCH_1}")
separate_arguments(arguments UNIX_COMMAND "${command}")
list(POP_FRONT arguments program)
message(STATUS "README: ${program} ${arguments}")

# The targets scripts/run builds: the words after --target up to the next option.
file(STRINGS "${SOURCE_DIR}/scripts/run" buildLines REGEX "cmake --build .*--target")
set(targets "")
foreach(line ${buildLines})
    separate_arguments(words UNIX_COMMAND "${line}")
    set(inTargets FALSE)
    foreach(word ${words})
        if(word STREQUAL "--target")
            set(inTargets TRUE)
        elseif(word MATCHES "^-")
            set(inTargets FALSE)
        elseif(inTargets)
            list(APPEND targets "${word}")
        endif()
    endforeach()
endforeach()
get_filename_component(programName "${program}" NAME)
if(NOT programName IN_LIST targets)
    message(FATAL_ERROR "scripts/run builds ${targets}, not ${programName}, which the README's command runs")
endif()

# The top of a fresh clone after scripts/run: the shipped data folder, the
# built program, and the user's MIDI file.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/build/tools")
file(CREATE_LINK "${SOURCE_DIR}/data" "${SCRATCH}/data" SYMBOLIC)
file(CREATE_LINK "${RENDER}" "${SCRATCH}/${program}" SYMBOLIC)
file(COPY_FILE "${MIDI}" "${SCRATCH}/song.mid")

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "HALVORN1X_DATA_DIR=${SOURCE_DIR}/data/" "${program}" ${arguments}
    WORKING_DIRECTORY "${SCRATCH}"
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the README's command exited with ${status}")
endif()
foreach(output song.wav song-sysex.mid)
    if(NOT EXISTS "${SCRATCH}/${output}")
        message(FATAL_ERROR "the README's command wrote no ${output}")
    endif()
endforeach()
file(REMOVE_RECURSE "${SCRATCH}")
