// Where a plan stopped, as the outcome table names it: the check's verdict
// and the prune's stop read the same row for the same step.
#ifndef COMMON_PLAN_OUTCOME_H
#define COMMON_PLAN_OUTCOME_H

#include "outcome_table.h"
#include "plan_stops.h"

// The outcome of a plan that stopped where `plan` says (the selection's own
// reason where the subfolder was unusable); outcome_rename for a ready plan.
ReportOutcome outcome_of_plan(PlanOutcome plan, SelectionOutcome selection);

#endif
