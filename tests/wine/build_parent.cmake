# The MSI of the parent of the commit checked out (its first parent), built
# from that commit's own sources as its release preset builds them, for the
# MSI suite's upgrades: what a machine holds is the build before, and the
# build of this commit must upgrade it in place. Writes RECORD: the line
# "PARENT_MSI PARENT_FILES PER_USER_MSI" (the MSI, the folder of its
# installed files, and the per-user MSI or "-" for a parent without one),
# or "none: WHY" where the clone cannot give it (a shallow clone, the
# first commit), which the suite reports as a skip. A build of the same
# parent commit is kept and used again.
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DRECORD=... -P build_parent.cmake
foreach(variable SOURCE_DIR BUILD_DIR RECORD)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "build_parent.cmake needs -D${variable}=...")
    endif()
endforeach()

set(git git -C "${SOURCE_DIR}")
# A shallow clone may hold the parent, but not the commits before it that
# its version counts: a clone of depth 2 counts 1, an MSI no later build's
# would upgrade.
execute_process(COMMAND ${git} rev-parse --is-shallow-repository
                OUTPUT_VARIABLE shallow OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(shallow STREQUAL "true")
    file(WRITE "${RECORD}" "none: a shallow clone, without the commits the parent's version counts\n")
    return()
endif()
execute_process(COMMAND ${git} rev-parse --verify --quiet "HEAD^1^{commit}"
                OUTPUT_VARIABLE parent OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE found ERROR_QUIET)
if(NOT found EQUAL 0)
    file(WRITE "${RECORD}" "none: the commit checked out has no parent\n")
    return()
endif()

set(source "${BUILD_DIR}/${parent}")
set(release "${source}/build/release")
file(GLOB built "${release}/package/*-win64.msi")
if(NOT built)
    execute_process(COMMAND ${git} rev-list --count ${parent} OUTPUT_VARIABLE patch
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE counted)
    execute_process(COMMAND ${git} log -1 --format=%ct ${parent} OUTPUT_VARIABLE epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE dated)
    if(NOT counted EQUAL 0 OR NOT dated EQUAL 0)
        message(FATAL_ERROR "cannot count or date the parent commit ${parent}")
    endif()
    file(REMOVE_RECURSE "${BUILD_DIR}")
    file(MAKE_DIRECTORY "${source}")
    execute_process(COMMAND ${git} archive --format=tar -o "${BUILD_DIR}/source.tar" ${parent}
                    RESULT_VARIABLE archived)
    if(archived EQUAL 0)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E tar xf "${BUILD_DIR}/source.tar"
                        WORKING_DIRECTORY "${source}" RESULT_VARIABLE archived)
    endif()
    if(NOT archived EQUAL 0)
        message(FATAL_ERROR "cannot copy out the sources of the parent commit ${parent}")
    endif()
    # The sources lie inside this clone's work tree, but are not its commit:
    # the version and the file time are given, as scripts/release gives them.
    set(build_env "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=${epoch})
    execute_process(COMMAND ${build_env} "${CMAKE_COMMAND}" --preset release
                            -DARCHIVE_VERSION_PATCH=${patch}
                    WORKING_DIRECTORY "${source}" RESULT_VARIABLE configured
                    OUTPUT_FILE "${BUILD_DIR}/build.log" ERROR_FILE "${BUILD_DIR}/build.log")
    if(configured EQUAL 0)
        execute_process(COMMAND ${build_env} "${CMAKE_COMMAND}" --build "${release}" --target msi
                        WORKING_DIRECTORY "${source}" RESULT_VARIABLE configured
                        OUTPUT_FILE "${BUILD_DIR}/build.log" ERROR_FILE "${BUILD_DIR}/build.log")
    endif()
    file(GLOB built "${release}/package/*-win64.msi")
    if(NOT configured EQUAL 0 OR NOT built)
        file(READ "${BUILD_DIR}/build.log" log)
        message(FATAL_ERROR "the MSI of the parent commit ${parent} could not be built:\n${log}")
    endif()
endif()
list(LENGTH built count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "the parent's build holds more than one MSI: ${built}")
endif()
string(REGEX REPLACE "\\.msi$" "-per-user.msi" per_user "${built}")
if(NOT EXISTS "${per_user}")
    set(per_user "-")
endif()
file(WRITE "${RECORD}" "${built} ${release}/msi-files ${per_user}\n")
