// The JSON writer at its limit: a list is cut at a whole element with room
// kept for what follows, and a field that does not fit refuses the object.
#include "common/json_object.h"

#include <gtest/gtest.h>

#include <string>

#include "check_capture.h"
#include "common/report_output.h"

namespace {

struct LimitCase {
    const char* what;
    std::size_t element; // bytes of each element's text
    std::size_t keep;    // kept for the field after the list
    const char* after;   // that field's key; its value is 4294967295
};

const LimitCase* current;
std::size_t listed;

int write_limit_case(int, const char* const*)
{
    const LimitCase& c = *current;
    static JsonObject object;
    begin_json(object);
    json_number(object, "format", 1);
    json_open_array(object, "list");
    const std::string element(c.element, 'n');
    listed = 0;
    while (json_text_if_room(object, nullptr, element.c_str(), c.keep))
        listed++;
    json_close(object);
    json_number(object, c.after, 4294967295u);
    return write_json(object) ? 0 : 1;
}

TEST(JsonObject, AListIsCutAtAWholeElementWithRoomKeptForWhatFollows)
{
    const std::string field = ",\"left_out\":4294967295";
    const LimitCase cases[] = {
        {"one-byte elements", 1, field.size(), "left_out"},
        {"elements of 29 bytes", 29, field.size(), "left_out"},
        {"elements of 1,000 bytes", 1000, field.size(), "left_out"},
        {"no room kept: the field after does not fit", 1, 0, "left_out"},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        current = &c;
        const Outcome run = run_entry_captured(write_limit_case, "json", {});
        if (c.keep == 0) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.out, "") << "an object that overflowed was written";
            continue;
        }
        EXPECT_EQ(run.status, 0);
        ASSERT_FALSE(run.out.empty());
        EXPECT_LE(run.out.size(), 2047u) << "2,046 bytes and the line end";
        const std::string element = "\"" + std::string(c.element, 'n') + "\"";
        std::string list;
        for (std::size_t i = 0; i < listed; i++)
            list += (i == 0 ? "" : ",") + element;
        EXPECT_EQ(run.out, "{\"format\":1,\"list\":[" + list + "],\"left_out\":4294967295}\n");
        // Each element is written whole: one more would not have fitted.
        EXPECT_GT(run.out.size() - 1 + element.size() + 1, 2046u);
    }
}

} // namespace
