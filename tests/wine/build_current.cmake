# Brings a Windows build up to date before a Wine suite runs its programs, so
# that no suite passes against programs older than their sources: configured
# from its preset when it never was, then built; make decides what is stale.
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DPRESET=... -DTARGETS=a;b [-DVERSION_PATCH=N]
#         -P build_current.cmake
foreach(variable SOURCE_DIR BUILD_DIR PRESET TARGETS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "build_current.cmake needs -D${variable}=...")
    endif()
endforeach()

# VERSION_PATCH, when the tests' own build was given its version's third
# field (-DARCHIVE_VERSION_PATCH, as a shallow clone needs), is given to this
# build too, configured already or not, so that both carry one version.
set(version_patch "")
if(NOT "${VERSION_PATCH}" STREQUAL "")
    set(version_patch "-DARCHIVE_VERSION_PATCH=${VERSION_PATCH}")
endif()
if(NOT EXISTS "${BUILD_DIR}/CMakeCache.txt")
    execute_process(COMMAND "${CMAKE_COMMAND}" --preset "${PRESET}" -B "${BUILD_DIR}" ${version_patch}
                    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE configured)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "configuring ${BUILD_DIR} from the preset ${PRESET} failed")
    endif()
elseif(version_patch)
    execute_process(COMMAND "${CMAKE_COMMAND}" -B "${BUILD_DIR}" ${version_patch}
                    WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE configured OUTPUT_QUIET)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "configuring ${BUILD_DIR} with ${version_patch} failed")
    endif()
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target ${TARGETS}
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "${BUILD_DIR} could not be brought up to date: the Wine suites would "
                        "run programs older than their sources")
endif()
