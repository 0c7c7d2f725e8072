# The version from the commits (cmake/version.cmake), over a throwaway git
# repository in WORK_DIR: the third field is the number of commits, a new
# commit configures the build again with the next, a shallow clone is
# refused with what to do until its history is fetched, the third field
# given (-DARCHIVE_VERSION_PATCH, or the environment) wins and is checked, and
# sources that are no clone's top are refused; in a clone without reflog each
# commit configures again too, and a merge counts more than either parent.
foreach(variable WORK_DIR VERSION_SCRIPT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "version_test.cmake needs -D${variable}=...")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/repository")
set(project_text "cmake_minimum_required(VERSION 3.25)
set(ARCHIVE_VERSION_MAJOR_MINOR 1.0)
include(${VERSION_SCRIPT})
project(versioned VERSION \${ARCHIVE_VERSION} LANGUAGES NONE)
file(WRITE \${CMAKE_BINARY_DIR}/version.txt \${PROJECT_VERSION})
")
set(ENV{GIT_AUTHOR_NAME} tests)
set(ENV{GIT_AUTHOR_EMAIL} tests@example.invalid)
set(ENV{GIT_COMMITTER_NAME} tests)
set(ENV{GIT_COMMITTER_EMAIL} tests@example.invalid)
unset(ENV{ARCHIVE_VERSION_PATCH})

# The builder's own git configuration stays out of the throwaway commits.
function(git folder)
    execute_process(COMMAND git -c commit.gpgsign=false -c tag.gpgsign=false -c core.hooksPath=/dev/null
                            -C "${folder}" ${ARGN} RESULT_VARIABLE status
                    OUTPUT_QUIET ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "git ${ARGN} failed: ${error}")
    endif()
endfunction()

function(commit number)
    file(WRITE "${WORK_DIR}/repository/commit.txt" "${number}\n")
    git("${WORK_DIR}/repository" add -A)
    git("${WORK_DIR}/repository" commit -q -m "commit ${number}")
endfunction()

# configure(SOURCE EXPECTED [ARGUMENTS...]): configures SOURCE in a build
# folder of its own; EXPECTED is the version, or "refused: TEXT", where the
# configuration must fail and say TEXT.
function(configure source expected)
    execute_process(COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${source}-build" ${ARGN}
                    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
    if(expected MATCHES "^refused: (.*)")
        set(text "${CMAKE_MATCH_1}")
        if(status EQUAL 0 OR NOT said MATCHES "${text}")
            message(FATAL_ERROR "${source} ${ARGN}: not refused with \"${text}\": ${said}")
        endif()
        return()
    endif()
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${source} ${ARGN}: refused: ${said}")
    endif()
    file(READ "${source}-build/version.txt" version)
    if(NOT version STREQUAL expected)
        message(FATAL_ERROR "${source} ${ARGN}: version ${version}, not ${expected}")
    endif()
endfunction()

file(WRITE "${WORK_DIR}/repository/CMakeLists.txt" "${project_text}")
git("${WORK_DIR}/repository" init -q)
foreach(number 1 2 3)
    commit(${number})
endforeach()
configure("${WORK_DIR}/repository" 1.0.3)
# A tag names a commit; it changes no count.
git("${WORK_DIR}/repository" tag -a v1.0 -m "the first release")
configure("${WORK_DIR}/repository" 1.0.3)

# A new commit: the next build configures again, and carries the next version.
commit(4)
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}/repository-build"
                RESULT_VARIABLE status OUTPUT_QUIET)
file(READ "${WORK_DIR}/repository-build/version.txt" version)
if(NOT status EQUAL 0 OR NOT version STREQUAL "1.0.4")
    message(FATAL_ERROR "the build after a new commit carries version ${version}, not 1.0.4")
endif()

# A clone that keeps no reflog (core.logAllRefUpdates=false): a commit moves
# only the branch's ref, loose or, after git pack-refs, packed and then
# written loose again; each build after one carries the next version.
function(build_carries folder expected)
    execute_process(COMMAND "${CMAKE_COMMAND}" --build "${folder}-build"
                    RESULT_VARIABLE status OUTPUT_QUIET)
    file(READ "${folder}-build/version.txt" version)
    if(NOT status EQUAL 0 OR NOT version STREQUAL expected)
        message(FATAL_ERROR "${folder}: the build after a new commit carries version ${version}, "
                            "not ${expected}")
    endif()
endfunction()
set(unlogged "${WORK_DIR}/unlogged")
file(MAKE_DIRECTORY "${unlogged}")
file(WRITE "${unlogged}/CMakeLists.txt" "${project_text}")
git("${unlogged}" init -q)
git("${unlogged}" config core.logAllRefUpdates false)
git("${unlogged}" add -A)
git("${unlogged}" commit -q -m "commit 1")
configure("${unlogged}" 1.0.1)
foreach(number 2 3)
    if(number EQUAL 3)
        git("${unlogged}" pack-refs --all)
        file(REMOVE_RECURSE "${unlogged}-build")
        configure("${unlogged}" 1.0.2)
    endif()
    file(WRITE "${unlogged}/commit.txt" "${number}\n")
    git("${unlogged}" add -A)
    git("${unlogged}" commit -q -m "commit ${number}")
    build_carries("${unlogged}" 1.0.${number})
endforeach()
# A merge counts more than either parent: its first parent's 3, and the 4 of
# a branch from commit 2 with two commits of its own (a count along first
# parents alone would give the merge 4, no upgrade of the branch's build).
git("${unlogged}" checkout -q -b trunk)
git("${unlogged}" checkout -q -b side HEAD~1)
foreach(number 1 2)
    file(WRITE "${unlogged}/side.txt" "${number}\n")
    git("${unlogged}" add -A)
    git("${unlogged}" commit -q -m "side ${number}")
endforeach()
build_carries("${unlogged}" 1.0.4)
git("${unlogged}" checkout -q trunk)
git("${unlogged}" merge -q --no-edit side)
build_carries("${unlogged}" 1.0.6)

# A shallow clone: refused, told how, until the history is there.
execute_process(COMMAND git clone -q --depth 1 "file://${WORK_DIR}/repository"
                        "${WORK_DIR}/shallow" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "git clone --depth 1 failed")
endif()
configure("${WORK_DIR}/shallow" "refused: is a shallow clone.*git fetch --unshallow.*ARCHIVE_VERSION_PATCH=0")
configure("${WORK_DIR}/shallow" 1.0.0 -DARCHIVE_VERSION_PATCH=0)
file(REMOVE_RECURSE "${WORK_DIR}/shallow-build")
set(ENV{ARCHIVE_VERSION_PATCH} 0)
configure("${WORK_DIR}/shallow" 1.0.0)
unset(ENV{ARCHIVE_VERSION_PATCH})
file(REMOVE_RECURSE "${WORK_DIR}/shallow-build")
git("${WORK_DIR}/shallow" fetch -q --unshallow)
configure("${WORK_DIR}/shallow" 1.0.4)

# Given, it is checked: a whole number Windows Installer's third field holds.
configure("${WORK_DIR}/repository" 1.0.65535 -DARCHIVE_VERSION_PATCH=65535)
foreach(wrong 65536 007 abc -1 3x)
    file(REMOVE_RECURSE "${WORK_DIR}/repository-build")
    configure("${WORK_DIR}/repository" "refused: is not a whole number from 0 to 65535"
              "-DARCHIVE_VERSION_PATCH=${wrong}")
endforeach()

# Sources inside a clone's work tree that are not its top, and sources in
# no clone at all, are not counted.
file(MAKE_DIRECTORY "${WORK_DIR}/repository/copy" "${WORK_DIR}/outside")
file(WRITE "${WORK_DIR}/repository/copy/CMakeLists.txt" "${project_text}")
configure("${WORK_DIR}/repository/copy" "refused: lies inside the git clone")
configure("${WORK_DIR}/repository/copy" 1.0.7 -DARCHIVE_VERSION_PATCH=7)
file(WRITE "${WORK_DIR}/outside/CMakeLists.txt" "${project_text}")
set(ENV{GIT_CEILING_DIRECTORIES} "${WORK_DIR}")
configure("${WORK_DIR}/outside" "refused: is no git clone")
file(REMOVE_RECURSE "${WORK_DIR}")
