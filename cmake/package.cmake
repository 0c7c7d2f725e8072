# The release: the programs, the administrator's read-me, the licence
# and the files to deploy them by hand, in a zip (CPack) and in an MSI (the
# target `msi`, built by wixl from the same installed files). File times come
# from SOURCE_DATE_EPOCH, which scripts/release takes from the commit; it also
# signs the programs when given a certificate, puts the zip's entries in name
# order and writes the SHA-256 files.
configure_file(resources/README.txt.in ${CMAKE_CURRENT_BINARY_DIR}/generated/README.txt @ONLY
               NEWLINE_STYLE CRLF)
install(TARGETS archive-user-db archive-user-dbw archive-user-db-check archive-user-db-prune
                archive-user-db-prunew RUNTIME DESTINATION .)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/generated/README.txt DESTINATION .)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(DIRECTORY deploy/ DESTINATION deploy)

set(ARCHIVE_PACKAGE_NAME ${ARCHIVE_PRODUCT}-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${ARCHIVE_PRODUCT})
set(CPACK_PACKAGE_VENDOR ${ARCHIVE_MAKER})
set(CPACK_PACKAGE_FILE_NAME ${ARCHIVE_PACKAGE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# One upgrade code for the product's whole life; the product code follows
# from it and the version, so that each version has its own.
set(ARCHIVE_UPGRADE_CODE 7C7A6C91-43CD-44C7-A3B0-3B78E9F1A71B)
string(UUID ARCHIVE_PRODUCT_CODE NAMESPACE ${ARCHIVE_UPGRADE_CODE} NAME ${PROJECT_VERSION}
       TYPE SHA1 UPPER)
set(ARCHIVE_MSI_FILES ${CMAKE_BINARY_DIR}/msi-files)
add_custom_target(msi
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ARCHIVE_MSI_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${ARCHIVE_MSI_FILES}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/cmake/msi.py
            ${CMAKE_SOURCE_DIR}/resources/archive-user-db.wxs ${ARCHIVE_MSI_FILES}
            ${CMAKE_BINARY_DIR}/package/${ARCHIVE_PACKAGE_NAME}.msi
            Product=${ARCHIVE_PRODUCT} Version=${PROJECT_VERSION} Maker=${ARCHIVE_MAKER}
            ProductCode={${ARCHIVE_PRODUCT_CODE}} UpgradeCode={${ARCHIVE_UPGRADE_CODE}}
    COMMENT "Building ${ARCHIVE_PACKAGE_NAME}.msi"
    VERBATIM)
add_dependencies(msi archive-user-db archive-user-dbw archive-user-db-check archive-user-db-prune
                 archive-user-db-prunew)
