# The languages of the string tables (resources/words.rc), for the version
# resources: each LANGUAGE statement's number, in the file's order, and each
# table's WORDS_DESCRIPTION_ strings (one string, or its pieces each on a
# line of its own), so that a new table gives every program's file
# properties its language with no other change.
#
# archive_words_languages(WORDS_RC) sets ARCHIVE_WORDS_LANGUAGES to the
# languages as four hexadecimal digits (0409;0411;...) and, for each
# language L and description D, ARCHIVE_WORDS_<D>_<L> to its text as the
# resource file writes it. The numbers are the Windows headers' own, read
# through the cross compiler's preprocessor as the resource compiler reads
# them.
function(archive_words_languages words_rc)
    file(READ ${words_rc} text)
    # A ";" in the words would split CMake's list of lines.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(names "")
    set(languages "")
    set(language "")
    set(describing "")
    foreach(line IN LISTS lines)
        # A description's string, or its pieces on the lines after its name.
        if(describing AND line MATCHES "^ +\"(.*)\" *$")
            string(APPEND description_${describing}_${language} "${CMAKE_MATCH_1}")
            continue()
        endif()
        set(describing "")
        if(line MATCHES "^LANGUAGE +(LANG_[A-Z_]+) *, *(SUBLANG_[A-Z_]+) *$")
            set(language "${CMAKE_MATCH_1}_${CMAKE_MATCH_2}")
            list(APPEND names "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
            list(APPEND languages ${language})
        elseif(line MATCHES "^ +(WORDS_DESCRIPTION_[A-Z_]+) +\"(.*)\" *$")
            set(describing ${CMAKE_MATCH_1})
            set(description_${describing}_${language} "${CMAKE_MATCH_2}")
        elseif(line MATCHES "^ +(WORDS_DESCRIPTION_[A-Z_]+) *$")
            set(describing ${CMAKE_MATCH_1})
            set(description_${describing}_${language} "")
        endif()
    endforeach()
    if(NOT languages)
        message(FATAL_ERROR "${words_rc} holds no LANGUAGE statement")
    endif()

    set(probe ${CMAKE_CURRENT_BINARY_DIR}/generated/words_languages.c)
    list(JOIN names "\n" probe_lines)
    file(WRITE ${probe} "#include <winresrc.h>\n${probe_lines}\n")
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -E -P -x c -DRC_INVOKED ${probe}
                    OUTPUT_VARIABLE numbers RESULT_VARIABLE failed ERROR_VARIABLE errors)
    if(failed)
        message(FATAL_ERROR "The languages of ${words_rc} could not be read: ${errors}")
    endif()
    string(REGEX MATCHALL "0x[0-9a-fA-F]+ +0x[0-9a-fA-F]+" pairs "${numbers}")
    list(LENGTH pairs found)
    list(LENGTH languages expected)
    if(NOT found EQUAL expected)
        message(FATAL_ERROR "${words_rc}: ${expected} languages, ${found} of them known")
    endif()

    set(ids "")
    foreach(at RANGE 1 ${expected})
        math(EXPR index "${at} - 1")
        list(GET pairs ${index} pair)
        list(GET languages ${index} language)
        string(REGEX MATCH "^(0x[0-9a-fA-F]+) +(0x[0-9a-fA-F]+)$" pair "${pair}")
        math(EXPR number "(${CMAKE_MATCH_2} << 10) | ${CMAKE_MATCH_1}" OUTPUT_FORMAT HEXADECIMAL)
        string(REPLACE "0x" "000" padded "${number}")
        string(LENGTH "${padded}" length)
        math(EXPR from "${length} - 4")
        string(SUBSTRING "${padded}" ${from} 4 id)
        string(TOUPPER "${id}" id)
        if(id IN_LIST ids)
            message(FATAL_ERROR "${words_rc}: two tables for language ${id}")
        endif()
        list(APPEND ids ${id})
        foreach(description WORDS_DESCRIPTION_TOOL WORDS_DESCRIPTION_TOOL_WINDOWLESS
                            WORDS_DESCRIPTION_CHECK WORDS_DESCRIPTION_PRUNE
                            WORDS_DESCRIPTION_PRUNE_WINDOWLESS)
            if(NOT DEFINED description_${description}_${language})
                message(FATAL_ERROR "${words_rc}: the ${language} table lacks ${description}")
            endif()
            string(REPLACE "<semicolon>" ";" value "${description_${description}_${language}}")
            set(ARCHIVE_WORDS_${description}_${id} "${value}" PARENT_SCOPE)
        endforeach()
    endforeach()
    set(ARCHIVE_WORDS_LANGUAGES ${ids} PARENT_SCOPE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${words_rc})
endfunction()

# The version resource's string blocks and its list of translations, each
# language's description `description` (a WORDS_DESCRIPTION_ name): sets
# ARCHIVE_STRING_FILE_INFO and ARCHIVE_TRANSLATIONS for version.rc.in.
function(archive_version_blocks description)
    set(blocks "")
    set(translations "")
    foreach(id IN LISTS ARCHIVE_WORDS_LANGUAGES)
        set(ARCHIVE_FILE_DESCRIPTION "${ARCHIVE_WORDS_${description}_${id}}")
        string(CONFIGURE [[
        BLOCK "@id@04B0"
        BEGIN
            VALUE "CompanyName", "@ARCHIVE_MAKER@"
            VALUE "FileDescription", "@ARCHIVE_FILE_DESCRIPTION@"
            VALUE "FileVersion", "@PROJECT_VERSION@"
            VALUE "InternalName", "@ARCHIVE_INTERNAL_NAME@"
            VALUE "LegalCopyright", "Copyright (c) 2026 @ARCHIVE_MAKER@"
            VALUE "OriginalFilename", "@ARCHIVE_FILE_NAME@"
            VALUE "ProductName", "@ARCHIVE_PRODUCT@"
            VALUE "ProductVersion", "@PROJECT_VERSION@"
        END
]] block @ONLY)
        string(APPEND blocks "${block}")
        list(APPEND translations "0x${id}, 1200")
    endforeach()
    list(JOIN translations ", " translations)
    set(ARCHIVE_STRING_FILE_INFO "${blocks}" PARENT_SCOPE)
    set(ARCHIVE_TRANSLATIONS "${translations}" PARENT_SCOPE)
endfunction()
