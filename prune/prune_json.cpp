#include "prune_json.h"

#include <cstring>

#include "archive_version.h"
#include "common/json_object.h"
#include "common/path_buffer.h"
#include "platform/platform.h"

// The names a dry run would remove, each ended by a NUL, in the order said:
// no more than the object could ever hold, since each name takes at least
// its own bytes there. Those beyond are only counted.
struct GatheredNames {
    char text[json_object_room];
    std::size_t length;
    std::uint32_t left_out;
};

struct PruneGathered {
    const char* stop_code; // the outcome that ended the run early, or null
    bool age_applied;
    std::uint32_t folders_passed_over;
    std::uint32_t archives_passed_over;
    std::uint32_t later_than_now;
    GatheredNames names;
};

static PruneGathered gathered;

void begin_prune_json()
{
    std::memset(&gathered, 0, sizeof gathered);
    gathered.age_applied = true;
}

void gather_stop(ReportOutcome outcome)
{
    gathered.stop_code = row_of(outcome).code;
}

void gather_age_not_applied()
{
    gathered.age_applied = false;
}

void gather_folder_passed_over()
{
    gathered.folders_passed_over++;
}

void gather_archive_passed_over()
{
    gathered.archives_passed_over++;
}

void gather_later_than_now(std::uint32_t count)
{
    gathered.later_than_now += count;
}

void gather_would_remove(FolderLabel folder, const char* name)
{
    GatheredNames& names = gathered.names;
    char* at = names.text + names.length;
    const std::size_t room = sizeof names.text - names.length;
    if (names.left_out != 0 ||
        !(folder.subfolder != nullptr
              ? join_path(folder.subfolder, platform_separator, name, at, room)
              : copy_whole(name, at, room))) {
        names.left_out++;
        return;
    }
    names.length += std::strlen(at) + 1;
}

// Usage errors and a lost report write no object: their codes are for
// completeness alone.
static const char* result_code(PruneStatus status)
{
    switch (status) {
    case prune_done:
        return "done";
    case prune_stopped:
        return "stopped";
    case prune_usage_error:
        return "usage_error";
    case prune_output_lost:
        return "output_lost";
    case prune_done_with_failures:
        break;
    }
    return "done_with_failures";
}

// Room kept behind each listed name for the count of those left out.
constexpr std::size_t left_out_room = sizeof ",\"would_remove_left_out\":4294967295" - 1;

static void json_names(JsonObject& object)
{
    const GatheredNames& names = gathered.names;
    std::uint32_t left_out = names.left_out;
    json_open_array(object, "would_remove");
    // Cut once: the names listed are the first ones said, in their order.
    bool cut = false;
    std::size_t at = 0;
    while (at < names.length) {
        const char* name = names.text + at;
        at += std::strlen(name) + 1;
        cut = cut || !json_text_if_room(object, nullptr, name, left_out_room);
        if (cut)
            left_out++;
    }
    json_close(object);
    json_number(object, "would_remove_left_out", left_out);
}

bool write_prune_json(PruneStatus status, const PruneTally& tally, const PruneOptions& options)
{
    // Static: 2 KiB, more than a report need ask of its stack.
    static JsonObject object;
    begin_json(object);
    json_number(object, "format", 1);
    json_text(object, "program", "archive-user-db-prune");
    json_text(object, "version", archive_version);
    json_number(object, "status", static_cast<std::uint64_t>(status));
    json_text(object, "result", result_code(status));
    if (gathered.stop_code != nullptr)
        json_text(object, "reason", gathered.stop_code);
    else
        json_null(object, "reason");
    json_bool(object, "dry_run", options.dry_run);
    json_number(object, "keep", options.keep);
    if (options.max_age_days != 0) {
        json_number(object, "max_age_days", options.max_age_days);
        json_bool(object, "max_age_applied", gathered.age_applied);
    } else {
        json_null(object, "max_age_days");
        json_null(object, "max_age_applied");
    }
    json_number(object, "archives_listed", tally.archives_listed);
    json_number(object, "removed", tally.removed);
    json_number(object, "bytes", tally.bytes);
    json_number(object, "failures", tally.failures);
    json_number(object, "folders_passed_over", gathered.folders_passed_over);
    json_number(object, "archives_passed_over", gathered.archives_passed_over);
    json_number(object, "archives_later_than_now", gathered.later_than_now);
    if (options.dry_run)
        json_names(object);
    return write_json(object);
}
