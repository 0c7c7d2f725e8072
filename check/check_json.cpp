#include "check_json.h"

#include "archive_version.h"
#include "common/archive_name.h"
#include "common/json_object.h"
#include "shown_path.h"

// The data subfolder as far as the run came: the chosen one ("" when none
// qualifies), or, where the choice stopped the plan, the one that sorts
// last when its whole name is known.
static void json_subfolder(JsonObject& object, const ArchivePlan& plan, CheckStep step)
{
    const SelectionReport& selection = plan.selection;
    if (step > step_selection)
        json_text(object, "data_subfolder", plan.subfolder_name.text);
    else if (step == step_selection && selection.last_name.text[0] != '\0' &&
             !selection.last_name_cut)
        json_text(object, "data_subfolder", selection.last_name.text);
    else
        json_null(object, "data_subfolder");
}

static void json_database(JsonObject& object, const ArchivePlan& plan,
                          const RenameProspect& prospect, CheckStep step)
{
    std::uint64_t size = 0;
    const bool examined = step > step_archive_path && prospect.database != database_unreadable;
    if (examined)
        json_bool(object, "database_present", prospect.database != database_absent);
    else
        json_null(object, "database_present");
    if (examined && prospect.database == database_file && database_size(plan, size))
        json_number(object, "database_size", size);
    else
        json_null(object, "database_size");
}

static void json_archives(JsonObject& object, const ArchiveListing& archives)
{
    if (!archives.looked) {
        json_null(object, "archives");
        return;
    }
    json_open_object(object, "archives");
    json_bool(object, "listed", archives.complete);
    if (!archives.complete) {
        json_number(object, "error", archives.error);
        json_close(object);
        return;
    }
    json_number(object, "count", archives.count);
    json_number(object, "bytes", archives.bytes);
    json_number(object, "unsized", archives.unsized);
    if (archives.count == 0) {
        json_null(object, "newest");
    } else {
        char when[stamp_text_length + 1];
        if (write_stamp_text(archives.newest_stamp, 'T', when))
            json_text(object, "newest", when);
        else
            json_null(object, "newest");
    }
    json_close(object);
}

// Room for the paths_left_out member at its longer, "false" after both
// paths: with room for "true" alone, paths that fit to within a byte of it
// would leave no room for the member that says they fit.
constexpr std::size_t left_out_room = sizeof ",\"paths_left_out\":false" - 1;

// Where Windows keeps the profile, when a run looks elsewhere: its two
// paths (each up to 259 bytes) when both fit whole, else neither and a
// member that says so.
static void json_elsewhere(JsonObject& object, const ProfileLocation& location)
{
    if (location.outcome == outcome_rename) {
        json_null(object, "profile_elsewhere");
        return;
    }
    json_open_object(object, "profile_elsewhere");
    json_text(object, "kind", row_of(location.outcome).code);
    const std::size_t looked = json_member_size("run_looks_in", location.run_looks_in.text);
    const bool whole =
        json_wide_text_if_room(object, "windows_gives", location.windows_gives.text,
                               looked + left_out_room) &&
        json_text_if_room(object, "run_looks_in", location.run_looks_in.text, left_out_room);
    json_bool(object, "paths_left_out", !whole);
    json_close(object);
}

// Each fact is given once the run's steps reached it, as in the text report;
// null where they did not.
//
// The object always fits: its names are the product folder (at most 125
// bytes, 36 of them ASCII the tool adds) and one subfolder name (at most 127
// bytes), and a byte is at most six in the object ("\u0081"); with every
// other field at its longest, some 450 bytes, that is under 1,850 of the
// 2,046. The profile's paths, last, are given only where they fit. A field
// that did not fit would refuse the whole object (status 4).
CheckStatus report_plan_json(const ArchivePlan& plan, const RenameProspect& prospect,
                             const ArchiveListing& archives, const ProfileLocation& location)
{
    const CheckDecision decision = decide_check(plan, prospect);
    const CheckStep step = decision.step;
    // Static: 2 KiB, more than a report need ask of its stack.
    static JsonObject object;
    begin_json(object);
    json_number(object, "format", 1);
    json_text(object, "program", "archive-user-db-check");
    json_text(object, "version", archive_version);
    json_number(object, "status", decision.status);
    json_text(object, "verdict", row_of(decision.reason).code);
    if (decision.error != 0)
        json_number(object, "error", decision.error);
    else
        json_null(object, "error");
    if (step >= step_selection)
        json_text(object, "product_folder", shown_path(plan.product_folder).text);
    else
        json_null(object, "product_folder");
    json_subfolder(object, plan, step);
    json_database(object, plan, prospect, step);
    if (step > step_archive_path)
        json_text(object, "archive_name", archive_file_name(plan.archive_path));
    else
        json_null(object, "archive_name");
    json_archives(object, archives);
    json_elsewhere(object, location);
    write_json(object);
    return decision.status;
}
