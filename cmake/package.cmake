# The release: the programs, the administrator's read-me, the licence
# and the files to deploy them by hand, in a zip (CPack) and in an MSI (the
# target `msi`, built by wixl from the same installed files); the programs'
# debug data in a zip of its own (the target `debug_zip`). File times come
# from SOURCE_DATE_EPOCH, which scripts/release takes from the commit; it also
# signs the programs when given a certificate, puts the zips' entries in name
# order and writes the SHA-256 files.

# One upgrade code for the product's whole life; the product code follows
# from it and the version, so that each version has its own. A signed and an
# unsigned build of one version share it: they are one product. The
# per-user package is a product of its own, with its own upgrade code:
# Windows keeps the two scopes apart, and each upgrades only itself.
set(ARCHIVE_UPGRADE_CODE 7C7A6C91-43CD-44C7-A3B0-3B78E9F1A71B)
set(ARCHIVE_PER_USER_UPGRADE_CODE A2600A75-114B-48C6-BAC1-67FC0E9A621E)
string(UUID ARCHIVE_PRODUCT_CODE NAMESPACE ${ARCHIVE_UPGRADE_CODE} NAME ${PROJECT_VERSION}
       TYPE SHA1 UPPER)
string(UUID ARCHIVE_PER_USER_PRODUCT_CODE NAMESPACE ${ARCHIVE_PER_USER_UPGRADE_CODE}
       NAME ${PROJECT_VERSION} TYPE SHA1 UPPER)

# The time the packages give their files: SOURCE_DATE_EPOCH when the build
# folder is configured, else the time of the commit checked out, so that two
# builds of one commit give the same MSI.
set(ARCHIVE_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(ARCHIVE_SOURCE_DATE_EPOCH STREQUAL "")
    execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                    OUTPUT_VARIABLE ARCHIVE_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE archive_git_status ERROR_QUIET)
    if(NOT archive_git_status EQUAL 0)
        message(FATAL_ERROR "Set SOURCE_DATE_EPOCH: the sources are not a git clone whose "
                            "commit could give the packages' file time")
    endif()
endif()

# Windows' own line ends in the text files an administrator opens; the
# title's underline as long as the title.
set(ARCHIVE_PRODUCT_CODE_BRACED {${ARCHIVE_PRODUCT_CODE}})
set(ARCHIVE_PER_USER_PRODUCT_CODE_BRACED {${ARCHIVE_PER_USER_PRODUCT_CODE}})
set(ARCHIVE_README_TITLE "${ARCHIVE_PRODUCT} ${PROJECT_VERSION} for Windows 7 and later (64-bit)")
string(LENGTH "${ARCHIVE_README_TITLE}" archive_title_length)
string(REPEAT "=" ${archive_title_length} ARCHIVE_README_UNDERLINE)
configure_file(resources/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/generated/README.txt @ONLY
               NEWLINE_STYLE CRLF)
configure_file(LICENSE ${CMAKE_CURRENT_BINARY_DIR}/generated/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS archive-user-db archive-user-dbw archive-user-db-check archive-user-db-prune
                archive-user-db-prunew RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/generated/README.txt
              ${CMAKE_CURRENT_BINARY_DIR}/generated/LICENSE.txt DESTINATION .)
install(DIRECTORY deploy/ DESTINATION deploy)

set(ARCHIVE_PACKAGE_NAME ${ARCHIVE_PRODUCT}-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${ARCHIVE_PRODUCT})
set(CPACK_PACKAGE_VENDOR ${ARCHIVE_MAKER})
set(CPACK_PACKAGE_FILE_NAME ${ARCHIVE_PACKAGE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The MSIs, per machine and per user, from the same installed files and
# .wxs (cmake/msi.py); each also carries, never installed, the DLL of its
# checks of what it is given: the prune's values and the install folder
# (msi/). archive_msi(OUT FILE VERSION UPGRADE_CODE SCOPE) sets OUT to the
# command that makes one.
set(ARCHIVE_MSI_FILES ${CMAKE_BINARY_DIR}/msi-files)
set(ARCHIVE_MSI_BINARIES ${CMAKE_BINARY_DIR}/msi-binaries)
function(archive_msi out file version upgrade_code scope)
    string(UUID product_code NAMESPACE ${upgrade_code} NAME ${version} TYPE SHA1 UPPER)
    set(${out}
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${ARCHIVE_SOURCE_DATE_EPOCH}
                /usr/bin/python3 ${CMAKE_SOURCE_DIR}/cmake/msi.py
                ${CMAKE_SOURCE_DIR}/resources/archive-user-db.wxs ${ARCHIVE_MSI_FILES}
                ${ARCHIVE_MSI_BINARIES} ${CMAKE_BINARY_DIR}/package/${file}
                Product=${ARCHIVE_PRODUCT} Version=${version} Maker=${ARCHIVE_MAKER}
                ProductCode={${product_code}} UpgradeCode={${upgrade_code}} Scope=${scope}
        PARENT_SCOPE)
endfunction()
set(ARCHIVE_PER_USER_PACKAGE_NAME ${ARCHIVE_PACKAGE_NAME}-per-user)
archive_msi(per_machine_msi ${ARCHIVE_PACKAGE_NAME}.msi ${PROJECT_VERSION} ${ARCHIVE_UPGRADE_CODE}
            perMachine)
archive_msi(per_user_msi ${ARCHIVE_PER_USER_PACKAGE_NAME}.msi ${PROJECT_VERSION}
            ${ARCHIVE_PER_USER_UPGRADE_CODE} perUser)
add_custom_target(msi
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ARCHIVE_MSI_FILES} ${ARCHIVE_MSI_BINARIES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package ${ARCHIVE_MSI_BINARIES}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${ARCHIVE_MSI_FILES}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:install_checks> ${ARCHIVE_MSI_BINARIES}
    ${per_machine_msi}
    ${per_user_msi}
    COMMENT "Building ${ARCHIVE_PACKAGE_NAME}.msi and ${ARCHIVE_PER_USER_PACKAGE_NAME}.msi"
    VERBATIM)
add_dependencies(msi archive-user-db archive-user-dbw archive-user-db-check archive-user-db-prune
                 archive-user-db-prunew install_checks)

# For the MSI suite's changes on an installed machine, which last across an
# upgrade of the same package, and the per-user package's upgrade: the same
# files as one patch version up, with that version's product codes. Never
# released; the suite's upgrades of the per-machine package from an older
# build install the parent commit's real MSI (tests/wine/build_parent.cmake).
set(archive_next_name ${ARCHIVE_PRODUCT}-${ARCHIVE_NEXT_VERSION}-win64)
archive_msi(next_per_machine_msi ${archive_next_name}.msi ${ARCHIVE_NEXT_VERSION}
            ${ARCHIVE_UPGRADE_CODE} perMachine)
archive_msi(next_per_user_msi ${archive_next_name}-per-user.msi ${ARCHIVE_NEXT_VERSION}
            ${ARCHIVE_PER_USER_UPGRADE_CODE} perUser)
add_custom_target(msi_next ${next_per_machine_msi} ${next_per_user_msi}
    COMMENT "Building ${archive_next_name}.msi and its per-user package, for the tests"
    VERBATIM)
add_dependencies(msi_next msi)

# The debug data split off each program (see add_windows_program), under the
# programs' own folder name: unpacked over the zip, each lies beside its
# program, where a debugger following the debug link looks.
set(ARCHIVE_DEBUG_FILES ${CMAKE_BINARY_DIR}/debug-files/${ARCHIVE_PACKAGE_NAME})
add_custom_target(debug_zip
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/debug-files
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARCHIVE_DEBUG_FILES} ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:archive-user-db>.debug
            $<TARGET_FILE:archive-user-dbw>.debug $<TARGET_FILE:archive-user-db-check>.debug
            $<TARGET_FILE:archive-user-db-prune>.debug $<TARGET_FILE:archive-user-db-prunew>.debug
            ${ARCHIVE_DEBUG_FILES}
    COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/debug-files
            ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/package/${ARCHIVE_PACKAGE_NAME}-debug.zip
            --format=zip ${ARCHIVE_PACKAGE_NAME}
    COMMENT "Building ${ARCHIVE_PACKAGE_NAME}-debug.zip"
    VERBATIM)
add_dependencies(debug_zip archive-user-db archive-user-dbw archive-user-db-check
                 archive-user-db-prune archive-user-db-prunew)
