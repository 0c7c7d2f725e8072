# The Wine suites never run stale Windows programs: each requires a fixture
# whose setup brings its build up to date (read from CTest's own listing of
# the tests in TEST_DIR), and that setup, over a throwaway project in
# WORK_DIR, configures a build that never was, rebuilds what a changed
# source made stale, gives it the version's third field the tests' build was
# given, and fails when the build fails.
foreach(variable TEST_DIR WORK_DIR SCRIPT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "build_current_test.cmake needs -D${variable}=...")
    endif()
endforeach()

# Each suite and its fixtures, from the listing; a list property's value is
# a JSON array. The listing is taken from a copy of the test files: ctest
# run in TEST_DIR would write its Testing/Temporary/LastTest.log over that of
# the run this test is part of, whose skipped tests scripts/test reads there.
file(REMOVE_RECURSE "${WORK_DIR}")
file(GLOB_RECURSE test_files RELATIVE "${TEST_DIR}" "${TEST_DIR}/*CTestTestfile.cmake")
foreach(test_file ${test_files})
    configure_file("${TEST_DIR}/${test_file}" "${WORK_DIR}/listing/${test_file}" COPYONLY)
endforeach()
execute_process(COMMAND "${CMAKE_CTEST_COMMAND}" --show-only=json-v1
                WORKING_DIRECTORY "${WORK_DIR}/listing" OUTPUT_VARIABLE listing
                RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "ctest --show-only failed in ${TEST_DIR}")
endif()
string(JSON count LENGTH "${listing}" tests)
set(suites 0)
set(setup_builds "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${listing}" tests ${i} name)
    string(JSON command GET "${listing}" tests ${i} command)
    set(required "")
    set(sets_up "")
    string(JSON property_count ERROR_VARIABLE none LENGTH "${listing}" tests ${i} properties)
    if(property_count GREATER 0)
        math(EXPR last_property "${property_count} - 1")
        foreach(p RANGE ${last_property})
            string(JSON property GET "${listing}" tests ${i} properties ${p} name)
            string(JSON value GET "${listing}" tests ${i} properties ${p} value)
            if(property STREQUAL "FIXTURES_REQUIRED")
                set(required "${value}")
            elseif(property STREQUAL "FIXTURES_SETUP")
                set(sets_up "${value}")
            endif()
        endforeach()
    endif()
    # A fixture's setup builds what suites run (the parent commit's MSI has
    # its own, tests/wine/build_parent.cmake); it is no suite.
    if(sets_up)
        if(command MATCHES "build_current\\.cmake" AND sets_up MATCHES "\"windows_build\"")
            list(APPEND setup_builds ${name})
        endif()
    elseif(name MATCHES "^wine_")
        math(EXPR suites "${suites} + 1")
        if(NOT required MATCHES "\"windows_build\"")
            message(FATAL_ERROR "the Wine suite ${name} does not require the fixture windows_build: "
                                "it would run whatever Windows build lies there")
        endif()
    endif()
endforeach()
if(suites EQUAL 0 OR NOT setup_builds)
    message(FATAL_ERROR "no Wine suite, or no setup of windows_build, in ${TEST_DIR}")
endif()

# The setup over a throwaway project whose one "program" is a copy of its source.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/source")
file(WRITE "${WORK_DIR}/source/CMakeLists.txt" [[
cmake_minimum_required(VERSION 3.25)
project(stale NONE)
add_custom_command(OUTPUT program
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/program.src ${CMAKE_BINARY_DIR}/program
    DEPENDS ${CMAKE_SOURCE_DIR}/program.src)
add_custom_target(programs ALL DEPENDS program)
file(WRITE ${CMAKE_BINARY_DIR}/patch.txt "${ARCHIVE_VERSION_PATCH}")
]])
file(WRITE "${WORK_DIR}/source/CMakePresets.json"
     [[{"version": 6, "configurePresets": [{"name": "windows", "binaryDir": "${sourceDir}/unused"}]}]])

function(run_setup expect_success)
    execute_process(COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${WORK_DIR}/source"
                            "-DBUILD_DIR=${WORK_DIR}/build" -DPRESET=windows -DTARGETS=all
                            ${ARGN} -P "${SCRIPT}"
                    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(expect_success AND NOT status EQUAL 0)
        message(FATAL_ERROR "the setup failed over a build that can be made")
    elseif(NOT expect_success AND status EQUAL 0)
        message(FATAL_ERROR "the setup passed over a build that fails")
    endif()
endfunction()

function(expect_program bytes why)
    set(program "")
    if(EXISTS "${WORK_DIR}/build/program")
        file(READ "${WORK_DIR}/build/program" program)
    endif()
    if(NOT program STREQUAL bytes)
        message(FATAL_ERROR "${why}: the program holds \"${program}\", not \"${bytes}\"")
    endif()
endfunction()

file(WRITE "${WORK_DIR}/source/program.src" "first")
run_setup(TRUE)
expect_program("first" "a build that never was is configured and built")
# A source newer than its program, by a second whatever the file times' resolution.
execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1.1)
file(WRITE "${WORK_DIR}/source/program.src" "second")
run_setup(TRUE)
expect_program("second" "a program older than its source is built again")
# The tests' build given its version's third field: so is this build, built
# already or not.
file(REMOVE_RECURSE "${WORK_DIR}/build")
foreach(patch 0 7)
    run_setup(TRUE -DVERSION_PATCH=${patch})
    file(READ "${WORK_DIR}/build/patch.txt" given)
    if(NOT given STREQUAL patch)
        message(FATAL_ERROR "the build was given ARCHIVE_VERSION_PATCH \"${given}\", not ${patch}")
    endif()
endforeach()
file(REMOVE "${WORK_DIR}/source/program.src")
run_setup(FALSE)
file(REMOVE_RECURSE "${WORK_DIR}")
