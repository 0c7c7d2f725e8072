#include "check_report.h"

#include <cstring>

#include "common/archive_name.h"
#include "common/exact_conversion.h"
#include "common/outcome_table.h"
#include "common/report_output.h"
#include "common/word_ids.h"
#include "shown_path.h"

static void report_product_folder(const ArchivePlan& plan)
{
    const PathBuffer folder = shown_path(plan.product_folder);
    const SelectionReport& listing = plan.selection;
    if (listing.outcome == selection_listing_failed) {
        write_words(
            standard_output, WORDS_PRODUCT_FOLDER_UNLISTED,
            {folder.text, decimal(listing.entries).text, decimal(listing.listing_error).text});
        return;
    }
    if (!listing.folder_listed) {
        write_words(standard_output, WORDS_PRODUCT_FOLDER_MISSING, {folder.text});
        return;
    }
    write_words(standard_output, WORDS_PRODUCT_FOLDER_LISTED,
                {folder.text, decimal(listing.entries).text, decimal(listing.qualifying).text});
}

// The folder that sorts last, named, and what about it stopped the plan.
static void report_unusable_subfolder(const ArchivePlan& plan, const CheckDecision& decision)
{
    const SelectionReport& selection = plan.selection;
    const unsigned note = row_of(decision.reason).note;
    if (note == 0 || selection.last_name.text[0] == '\0') {
        write_words(standard_output, WORDS_SUBFOLDER_NOT_KNOWN, {});
        return;
    }
    // A name longer than 127 bytes is shown as its first whole characters
    // within them and "...": its 127th byte may fall inside a character, and
    // the bytes after the last whole one are left to the "...".
    PathBuffer shown = selection.last_name;
    if (selection.last_name_cut) {
        const std::size_t length = std::strlen(shown.text);
        std::size_t whole = 0;
        for (std::size_t at = 0; at < length;) {
            const ShownCharacter next = next_character(shown.text, length, at);
            at += next.size;
            if (next.count > 0)
                whole = at;
        }
        shown.text[whole] = '\0';
    }
    write_words(standard_output, WORDS_SUBFOLDER_UNUSABLE,
                {decimal(decision.error).text, selection.twin_name.text, shown.text,
                 selection.last_name_cut ? "..." : "", words_piece(note)});
}

static void report_subfolder(const ArchivePlan& plan, const CheckDecision& decision)
{
    if (decision.step == step_selection) {
        report_unusable_subfolder(plan, decision);
        return;
    }
    if (plan.subfolder_name.text[0] == '\0') {
        write_words(standard_output,
                    plan.selection.folder_listed ? WORDS_SUBFOLDER_NONE
                                                 : WORDS_SUBFOLDER_NO_PRODUCT_FOLDER,
                    {});
        return;
    }
    write_words(standard_output, WORDS_SUBFOLDER, {plan.subfolder_name.text});
}

static unsigned database_state_words(const RenameProspect& prospect)
{
    switch (prospect.database) {
    case database_absent:
        return WORDS_DATABASE_ABSENT;
    case database_file:
        return prospect.access == rename_access_held_open ? WORDS_DATABASE_HELD_OPEN
                                                          : WORDS_DATABASE_PRESENT;
    case database_folder:
        return WORDS_DATABASE_FOLDER;
    case database_unreadable:
        break;
    }
    return WORDS_CANNOT_BE_EXAMINED;
}

static unsigned archive_name_words(ArchiveNameState state)
{
    switch (state) {
    case archive_name_free:
        return WORDS_ARCHIVE_FREE;
    case archive_name_taken:
        return WORDS_ARCHIVE_TAKEN;
    case archive_name_unreadable:
        break;
    }
    return WORDS_CANNOT_BE_EXAMINED;
}

static void report_verdict(const ArchivePlan& plan, const RenameProspect& prospect,
                           const CheckDecision& decision)
{
    const char* words = words_piece(row_of(decision.reason).words);
    if (decision.status == check_would_rename) {
        write_words(standard_output, WORDS_VERDICT,
                    {prospect.database == database_folder ? words_piece(WORDS_THE_FOLDER_USER_MDB)
                                                          : "user.mdb",
                     archive_file_name(plan.archive_path), words});
        return;
    }
    write_words(standard_output,
                decision.status == check_would_stop ? WORDS_VERDICT_STOP : WORDS_VERDICT_NOTHING,
                {decimal(decision.error).text, plan.subfolder_name.text, words});
}

struct SizeText {
    DecimalText number;
    const char* unit; // a words piece for bytes
};

// A size in the largest binary unit it reaches, to the nearest whole one.
static SizeText size_words(std::uint64_t bytes)
{
    static const char* const units[] = {"KiB", "MiB", "GiB", "TiB"};
    std::size_t unit = 0;
    std::uint64_t scale = 1;
    while (unit < sizeof units / sizeof units[0] && bytes / scale >= 1024) {
        scale *= 1024;
        unit++;
    }
    const std::uint64_t whole = bytes / scale + (bytes % scale >= scale / 2 && unit != 0);
    return {decimal(whole), unit == 0 ? words_piece(WORDS_BYTES) : units[unit - 1]};
}

// The archives beside the database: how many, the newest and their room. A
// listing that fails changes no verdict.
static void report_archives(const ArchivePlan& plan, const ArchiveListing& archives)
{
    if (!archives.looked)
        return;
    const char* folder = plan.subfolder_name.text[0] != '\0'
                             ? plan.subfolder_name.text
                             : words_piece(WORDS_THE_PRODUCT_FOLDER);
    if (!archives.complete) {
        write_words(standard_output, WORDS_ARCHIVES_UNLISTED,
                    {folder, decimal(archives.error).text});
        return;
    }
    if (archives.count == 0) {
        write_words(standard_output, WORDS_ARCHIVES_NONE, {folder});
        return;
    }
    char when[stamp_text_length + 1];
    write_stamp_text(archives.newest_stamp, ' ', when);
    const SizeText size = size_words(archives.bytes);
    write_words(standard_output, WORDS_ARCHIVES,
                {decimal(archives.count).text, folder, archives.newest, when, size.number.text,
                 size.unit, archives.unsized != 0 ? words_piece(WORDS_ARCHIVES_UNSIZED) : "",
                 decimal(archives.unsized).text});
}

// Room for the folder Windows gives, well within the line's room
// (line_piece_room), beside the one a run looks in (at most 107) and the
// words' own pieces: a path of characters the ANSI code page lacks takes six
// bytes a unit as escapes, and is cut, with "..." said, where it would not
// fit.
constexpr std::size_t elsewhere_room = 400;

static void report_elsewhere(const ProfileLocation& location)
{
    char shown[elsewhere_room];
    to_ansi_marked_or_cut(location.windows_gives.text, shown, sizeof shown);
    write_words(standard_output, row_of(location.outcome).words,
                {shown, location.run_looks_in.text});
}

// Each fact is reported once the run's steps reached it: those before the
// deciding step, and the deciding step's own where it had an answer to show.
CheckStatus report_plan(const ArchivePlan& plan, const RenameProspect& prospect,
                        const ArchiveListing& archives, const ProfileLocation& location)
{
    const CheckDecision decision = decide_check(plan, prospect);
    const CheckStep step = decision.step;
    if (step > step_profiles_directory_query)
        write_words(standard_output, WORDS_PROFILES_DIRECTORY,
                    {shown_path(plan.profiles_directory).text});
    if (step > step_user_name_query)
        write_words(standard_output, WORDS_USER_NAME, {plan.user_name.text});
    if (step >= step_selection) {
        report_product_folder(plan);
        report_subfolder(plan, decision);
    }
    if (step > step_database_path)
        write_words(standard_output, WORDS_DATABASE,
                    {shown_path(plan.database_path).text,
                     words_piece(step > step_archive_path ? database_state_words(prospect)
                                                          : WORDS_NOT_EXAMINED)});
    if (step > step_archive_path)
        write_words(standard_output, WORDS_ARCHIVE,
                    {shown_path(plan.archive_path).text,
                     words_piece(step > step_database ? archive_name_words(prospect.archive_name)
                                                      : WORDS_NOT_EXAMINED)});
    report_archives(plan, archives);
    if (location.outcome != outcome_rename)
        report_elsewhere(location);
    report_verdict(plan, prospect, decision);
    return decision.status;
}
