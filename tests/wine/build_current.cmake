# Brings a Windows build up to date before a Wine suite runs its programs, so
# that no suite passes against programs older than their sources: configured
# from its preset when it never was, then built; make decides what is stale.
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DPRESET=... -DTARGETS=a;b -P build_current.cmake
foreach(variable SOURCE_DIR BUILD_DIR PRESET TARGETS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "build_current.cmake needs -D${variable}=...")
    endif()
endforeach()

if(NOT EXISTS "${BUILD_DIR}/CMakeCache.txt")
    execute_process(COMMAND "${CMAKE_COMMAND}" --preset "${PRESET}" -B "${BUILD_DIR}"
                    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE configured)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "configuring ${BUILD_DIR} from the preset ${PRESET} failed")
    endif()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target ${TARGETS}
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "${BUILD_DIR} could not be brought up to date: the Wine suites would "
                        "run programs older than their sources")
endif()
