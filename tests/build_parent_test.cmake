# When the MSI suite's parent package cannot be had (tests/wine/build_parent.cmake),
# over throwaway git repositories in WORK_DIR: the first commit has no
# parent, and a shallow clone, even one that holds the parent, cannot count
# the parent's version; each is recorded as a skip, and nothing is built.
foreach(variable WORK_DIR BUILD_PARENT_SCRIPT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "build_parent_test.cmake needs -D${variable}=...")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/repository")
set(ENV{GIT_AUTHOR_NAME} tests)
set(ENV{GIT_AUTHOR_EMAIL} tests@example.invalid)
set(ENV{GIT_COMMITTER_NAME} tests)
set(ENV{GIT_COMMITTER_EMAIL} tests@example.invalid)

function(git folder)
    execute_process(COMMAND git -c commit.gpgsign=false -c core.hooksPath=/dev/null
                            -C "${folder}" ${ARGN} RESULT_VARIABLE status
                    OUTPUT_QUIET ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} failed: ${error}")
    endif()
endfunction()

# recorded(SOURCE EXPECTED): build_parent.cmake over SOURCE ends well and
# records a line that begins with EXPECTED.
function(recorded source expected)
    set(build "${source}-parent")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${source} -DBUILD_DIR=${build}
                            -DRECORD=${build}.txt -P "${BUILD_PARENT_SCRIPT}"
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${source}: build_parent.cmake failed: ${out}${err}")
    endif()
    file(READ "${build}.txt" record)
    string(FIND "${record}" "${expected}" at)
    if(NOT at EQUAL 0)
        message(FATAL_ERROR "${source}: recorded \"${record}\", not \"${expected}...\"")
    endif()
endfunction()

git("${WORK_DIR}/repository" init -q)
file(WRITE "${WORK_DIR}/repository/commit.txt" "1\n")
git("${WORK_DIR}/repository" add -A)
git("${WORK_DIR}/repository" commit -q -m "commit 1")
recorded("${WORK_DIR}/repository" "none: the commit checked out has no parent")
foreach(number 2 3)
    file(WRITE "${WORK_DIR}/repository/commit.txt" "${number}\n")
    git("${WORK_DIR}/repository" commit -q -a -m "commit ${number}")
endforeach()
foreach(depth 1 2)
    execute_process(COMMAND git clone -q --depth ${depth} "file://${WORK_DIR}/repository"
                            "${WORK_DIR}/depth-${depth}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "git clone --depth ${depth} failed")
    endif()
    recorded("${WORK_DIR}/depth-${depth}" "none: a shallow clone")
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
