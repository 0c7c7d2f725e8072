# The release: the three programs, the read-me, the licence and the files to
# deploy them, in a zip. File times come from SOURCE_DATE_EPOCH, which
# scripts/release takes from the commit; it also puts the entries in name
# order and writes the zip's SHA-256 file.
install(TARGETS archive-user-db archive-user-dbw archive-user-db-check RUNTIME DESTINATION .)
install(FILES README.md DESTINATION . RENAME README.txt)
install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
install(DIRECTORY deploy/ DESTINATION deploy)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME archive-user-db)
set(CPACK_PACKAGE_VENDOR "the archive-user-db authors")
set(CPACK_PACKAGE_FILE_NAME archive-user-db-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
