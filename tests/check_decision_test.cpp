// The check's answer decided from a plan and what its rename would meet,
// without a word of the report.
#include "check/check_decision.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The input half of a row. The first four members go into the plan through plan_of, while the
// prospect is handed to decide_check as it stands. With a ready plan, an empty subfolder means
// that the database is looked for in the product folder itself.
struct Given {
    PlanOutcome plan;
    SelectionOutcome selection;
    bool folder_listed;
    const char* subfolder;
    RenameProspect prospect;
};

// One row of the table: a label for the failure trace, the input, and the full answer in the order
// status, reason, step, error. The answer is written out and not computed, so a new row must give
// all four.
struct DecisionCase {
    const char* what;
    Given given;
    CheckDecision expected;
};

// Builds the smallest plan that carries a row's input. Nothing is composed or listed on disk, so a
// row can pair outcomes freely, even a selection that was chosen with a plan that calls the
// subfolder unusable.
ArchivePlan plan_of(const Given& given)
{
    ArchivePlan plan;
    // Members that no row sets become zero bytes and not leftovers of the stack, which keeps the
    // rows repeatable. This holds only while the plan is plain data: a member with a constructor,
    // such as a std::string, would be overwritten here.
    std::memset(&plan, 0, sizeof plan);
    plan.outcome = given.plan;
    plan.selection.outcome = given.selection;
    plan.selection.folder_listed = given.folder_listed;
    // Set for every row, even where nothing failed. Only the rows that end in a failed listing or
    // look-up expect 21 back; the others expect 0 or the prospect's own error, so a listing error
    // passed on in the wrong place fails the test.
    plan.selection.listing_error = 21;
    // The copy has no bound of its own, so a row's subfolder must fit the name's buffer with its
    // terminator. The longest one here is "1002", five bytes.
    std::strcpy(plan.subfolder_name.text, given.subfolder);
    return plan;
}

// The prospect for rows whose plan stops early, and for those where no database is found. Read
// alone it says that the database is absent, so a stopped plan gets its expected reason only if
// the plan is judged before the prospect.
const RenameProspect untouched = {database_absent, archive_name_free, rename_access_not_tried, 0};
const RenameProspect present = {database_file, archive_name_free, rename_access_granted, 0};

// A prospect in which the database is there and the archive name is free, so that the access alone
// decides the answer. The error stays 0 except for the two unknown outcomes, which must hand
// theirs on: refused(rename_access_file_unknown, 1117) has to come back as error 1117.
RenameProspect refused(RenameAccess access, std::uint32_t error = 0)
{
    return {database_file, archive_name_free, access, error};
}

// The rows follow the steps in order, from the profiles directory to the access. A plan that is
// not ready gives check_would_stop; a ready plan whose rename is blocked gives
// check_would_change_nothing; only a free way gives check_would_rename. Where two things stand in
// the way, the earlier step wins: a taken archive name with denied access is reported as
// outcome_archive_name_taken at step_archive_name.
TEST(CheckDecision, FollowsTheRunsStepsToTheFirstThatStandsInTheWay)
{
    // For plan_subfolder_unusable the reason comes from the selection's outcome; for the other
    // plans that stop, it comes from the plan's own. Among ready plans with an absent database,
    // folder_listed and subfolder choose the reason: false gives no product folder, true with ""
    // gives no database in the product folder, and true with "1002" gives none in the subfolder.
    const DecisionCase cases[] = {
        {"a ready plan and a free way",
         {plan_ready, selection_chosen, true, "1002", present},
         {check_would_rename, outcome_rename, step_rename, 0}},
        {"a folder named user.mdb is renamed as a file is",
         {plan_ready,
          selection_chosen,
          true,
          "1002",
          {database_folder, archive_name_free, rename_access_granted, 0}},
         {check_would_rename, outcome_rename, step_rename, 0}},
        {"no profiles directory",
         {plan_profiles_directory_unavailable, selection_chosen, false, "", untouched},
         {check_would_stop, outcome_profiles_directory_unavailable, step_profiles_directory_query,
          0}},
        {"an inexact profiles directory",
         {plan_profiles_directory_inexact, selection_chosen, false, "", untouched},
         {check_would_stop, outcome_profiles_directory_inexact, step_profiles_directory_exactness,
          0}},
        {"no user name",
         {plan_user_name_unavailable, selection_chosen, false, "", untouched},
         {check_would_stop, outcome_user_name_unavailable, step_user_name_query, 0}},
        {"an inexact user name",
         {plan_user_name_inexact, selection_chosen, false, "", untouched},
         {check_would_stop, outcome_user_name_inexact, step_user_name_exactness, 0}},
        {"a user name Windows reads as another",
         {plan_user_name_unaddressable, selection_chosen, false, "", untouched},
         {check_would_stop, outcome_user_name_unaddressable, step_user_name_address, 0}},
        {"a product folder too long to list",
         {plan_search_pattern_does_not_fit, selection_chosen, false, "", untouched},
         {check_would_stop, outcome_search_pattern_does_not_fit, step_product_folder, 0}},
        {"a chosen name too long",
         {plan_subfolder_unusable, selection_name_too_long, true, "", untouched},
         {check_would_stop, outcome_subfolder_name_too_long, step_selection, 0}},
        {"a chosen name Windows reads as another",
         {plan_subfolder_unusable, selection_name_unaddressable, true, "", untouched},
         {check_would_stop, outcome_subfolder_name_unaddressable, step_selection, 0}},
        {"a twin of the chosen name",
         {plan_subfolder_unusable, selection_name_ambiguous, true, "", untouched},
         {check_would_stop, outcome_subfolder_name_ambiguous, step_selection, 0}},
        {"a chosen name that finds another entry",
         {plan_subfolder_unusable, selection_name_misaddressed, true, "", untouched},
         {check_would_stop, outcome_subfolder_name_misaddressed, step_selection, 0}},
        {"a listing that failed, with its error",
         {plan_subfolder_unusable, selection_listing_failed, true, "", untouched},
         {check_would_stop, outcome_listing_failed, step_selection, 21}},
        {"a look-up that failed, with its error",
         {plan_subfolder_unusable, selection_look_up_failed, true, "", untouched},
         {check_would_stop, outcome_look_up_failed, step_selection, 21}},
        {"a selection that stopped without a cause is read as a failed listing",
         {plan_subfolder_unusable, selection_chosen, true, "", untouched},
         {check_would_stop, outcome_listing_failed, step_selection, 21}},
        {"a database path too long",
         {plan_database_path_does_not_fit, selection_chosen, true, "1002", untouched},
         {check_would_stop, outcome_database_path_does_not_fit, step_database_path, 0}},
        {"a clock that reads no date",
         {plan_local_time_not_a_date, selection_chosen, true, "1002", untouched},
         {check_would_stop, outcome_local_time_not_a_date, step_local_time, 0}},
        {"an archive path too long",
         {plan_archive_path_does_not_fit, selection_chosen, true, "1002", untouched},
         {check_would_stop, outcome_archive_path_does_not_fit, step_archive_path, 0}},
        {"no product folder",
         {plan_ready, selection_chosen, false, "", untouched},
         {check_would_change_nothing, outcome_no_product_folder, step_database, 0}},
        {"no subfolder and no database in the product folder",
         {plan_ready, selection_chosen, true, "", untouched},
         {check_would_change_nothing, outcome_no_database_in_product_folder, step_database, 0}},
        {"no database in the subfolder",
         {plan_ready, selection_chosen, true, "1002", untouched},
         {check_would_change_nothing, outcome_no_database_in_subfolder, step_database, 0}},
        {"a database that cannot be examined",
         {plan_ready,
          selection_chosen,
          true,
          "1002",
          {database_unreadable, archive_name_free, rename_access_not_tried, 13}},
         {check_would_change_nothing, outcome_database_unreadable, step_database, 13}},
        {"a taken archive name comes before the access",
         {plan_ready,
          selection_chosen,
          true,
          "1002",
          {database_file, archive_name_taken, rename_access_denied, 0}},
         {check_would_change_nothing, outcome_archive_name_taken, step_archive_name, 0}},
        {"an archive name that cannot be examined",
         {plan_ready,
          selection_chosen,
          true,
          "1002",
          {database_file, archive_name_unreadable, rename_access_not_tried, 5}},
         {check_would_change_nothing, outcome_archive_name_unreadable, step_archive_name, 5}},
        {"held open",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_held_open)},
         {check_would_change_nothing, outcome_held_open, step_access, 0}},
        {"denied",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_denied)},
         {check_would_change_nothing, outcome_access_denied, step_access, 0}},
        {"an immutable file",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_file_protected)},
         {check_would_change_nothing, outcome_file_protected, step_access, 0}},
        {"a mount point",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_mount_point)},
         {check_would_change_nothing, outcome_mount_point, step_access, 0}},
        {"a folder that takes no entry",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_folder_denied)},
         {check_would_change_nothing, outcome_folder_denied, step_access, 0}},
        {"an immutable folder",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_folder_protected)},
         {check_would_change_nothing, outcome_folder_protected, step_access, 0}},
        {"a read-only medium",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_write_protected)},
         {check_would_change_nothing, outcome_write_protected, step_access, 0}},
        {"a file that cannot be opened, with its error",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_file_unknown, 1117)},
         {check_would_change_nothing, outcome_file_unknown, step_access, 1117}},
        {"a folder that cannot be opened, with its error",
         {plan_ready, selection_chosen, true, "1002", refused(rename_access_folder_unknown, 31)},
         {check_would_change_nothing, outcome_folder_unknown, step_access, 31}},
    };
    for (const DecisionCase& c : cases) {
        // The rows share the checks below, so without the trace a failure would not tell which row
        // it belongs to.
        SCOPED_TRACE(c.what);
        const CheckDecision decision = decide_check(plan_of(c.given), c.given.prospect);
        // The four parts are compared one by one and without stopping, so a wrong row shows which
        // parts differ and the later rows still run.
        EXPECT_EQ(decision.status, c.expected.status);
        EXPECT_EQ(decision.reason, c.expected.reason);
        EXPECT_EQ(decision.step, c.expected.step);
        EXPECT_EQ(decision.error, c.expected.error);
    }
}

} // namespace
