# The version of the commit built: ARCHIVE_VERSION_MAJOR_MINOR, set by hand
# in CMakeLists.txt, and as the third field the number of commits reachable
# from HEAD (`git rev-list --count HEAD`). Each commit has more than any of
# its parents, so each build of main upgrades the one before it (Windows
# Installer compares the first three fields), and any builder of the same
# commit counts the same, tags or none. Sets ARCHIVE_VERSION.
#
# A shallow clone lacks the commits to count: the build refuses to guess.
# ARCHIVE_VERSION_PATCH, given with -D or in the environment, names the
# third field instead: scripts/release counts it in its clone and gives it to
# the sources it builds (a copy outside git); 0 is the test builds' version
# where the history cannot be had, which no commit has.
set(archive_patch_limit 65535) # Windows Installer's limit for the third field
if(NOT "${ARCHIVE_VERSION_PATCH}" STREQUAL "")
    set(archive_patch "${ARCHIVE_VERSION_PATCH}")
    set(archive_patch_from "-DARCHIVE_VERSION_PATCH")
elseif(NOT "$ENV{ARCHIVE_VERSION_PATCH}" STREQUAL "")
    set(archive_patch "$ENV{ARCHIVE_VERSION_PATCH}")
    set(archive_patch_from "the environment's ARCHIVE_VERSION_PATCH")
else()
    set(archive_git git -C "${CMAKE_CURRENT_SOURCE_DIR}")
    execute_process(COMMAND ${archive_git} rev-parse --show-toplevel --is-shallow-repository
                            --absolute-git-dir
                    OUTPUT_VARIABLE archive_git_answer OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE archive_git_status ERROR_QUIET)
    string(REPLACE "\n" ";" archive_git_answer "${archive_git_answer}")
    list(LENGTH archive_git_answer archive_git_lines)
    if(NOT archive_git_status EQUAL 0 OR NOT archive_git_lines EQUAL 3)
        message(FATAL_ERROR "The version's third field is the number of commits of the git clone "
                            "built, and ${CMAKE_CURRENT_SOURCE_DIR} is no git clone: give it "
                            "with -DARCHIVE_VERSION_PATCH=N (scripts/release does)")
    endif()
    list(GET archive_git_answer 0 archive_top)
    list(GET archive_git_answer 1 archive_shallow)
    list(GET archive_git_answer 2 archive_git_dir)
    file(REAL_PATH "${archive_top}" archive_top)
    file(REAL_PATH "${CMAKE_CURRENT_SOURCE_DIR}" archive_source)
    # A copy of the sources inside another clone's work tree would count
    # that clone's commits.
    if(NOT archive_top STREQUAL archive_source)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} lies inside the git clone "
                            "${archive_top} but is not its top: its commits are not these "
                            "sources'. Give the version's third field with "
                            "-DARCHIVE_VERSION_PATCH=N")
    endif()
    if(archive_shallow STREQUAL "true")
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} is a shallow clone: the version's "
                            "third field is the number of commits reachable from HEAD, which a "
                            "shallow clone does not hold, and the build does not guess. Fetch "
                            "the history (git fetch --unshallow), or give "
                            "-DARCHIVE_VERSION_PATCH=0 for a test build whose version no "
                            "release has")
    endif()
    execute_process(COMMAND ${archive_git} rev-list --count HEAD
                    OUTPUT_VARIABLE archive_patch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE archive_git_status ERROR_QUIET)
    if(NOT archive_git_status EQUAL 0)
        message(FATAL_ERROR "git rev-list --count HEAD failed in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    set(archive_patch_from "the commits reachable from HEAD")
    # A new commit or checkout configures again, so that the build never
    # carries the version of a commit it is not: HEAD changes at a checkout,
    # and a commit changes the branch's ref, loose or packed. HEAD's reflog
    # alone is not enough: a clone with core.logAllRefUpdates=false has none.
    set(archive_moved "${archive_git_dir}/HEAD" "${archive_git_dir}/logs/HEAD")
    execute_process(COMMAND ${archive_git} symbolic-ref -q HEAD
                    OUTPUT_VARIABLE archive_branch OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE archive_git_status ERROR_QUIET)
    if(archive_git_status EQUAL 0)
        execute_process(COMMAND ${archive_git} rev-parse --git-path "${archive_branch}"
                                --git-path packed-refs
                        OUTPUT_VARIABLE archive_ref_files OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE archive_git_status ERROR_QUIET)
        if(archive_git_status EQUAL 0)
            string(REPLACE "\n" ";" archive_ref_files "${archive_ref_files}")
            foreach(archive_ref_file IN LISTS archive_ref_files)
                get_filename_component(archive_ref_file "${archive_ref_file}" ABSOLUTE
                                       BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
                # A ref held only packed is written loose by the next commit,
                # into its folder.
                get_filename_component(archive_ref_folder "${archive_ref_file}" DIRECTORY)
                list(APPEND archive_moved "${archive_ref_file}" "${archive_ref_folder}")
            endforeach()
        endif()
    endif()
    foreach(archive_moved_file IN LISTS archive_moved)
        if(EXISTS "${archive_moved_file}")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${archive_moved_file}")
        endif()
    endforeach()
endif()
if(NOT archive_patch MATCHES "^(0|[1-9][0-9]*)$" OR archive_patch GREATER archive_patch_limit)
    message(FATAL_ERROR "The version's third field from ${archive_patch_from}, \"${archive_patch}\", "
                        "is not a whole number from 0 to ${archive_patch_limit}")
endif()
set(ARCHIVE_VERSION "${ARCHIVE_VERSION_MAJOR_MINOR}.${archive_patch}")
if(archive_patch EQUAL 0)
    message(STATUS "Version ${ARCHIVE_VERSION}, from ${archive_patch_from}: a test build, no release's")
else()
    message(STATUS "Version ${ARCHIVE_VERSION}, from ${archive_patch_from}")
endif()
