// The identity and clock the tests hand the run, linked in place of the
// stand-in's: the file operations stay real.
#ifndef TESTS_FAKE_IDENTITY_H
#define TESTS_FAKE_IDENTITY_H

#include <string>

#include "platform/platform.h"

struct FakeIdentity {
    std::string profiles_directory;
    std::string user_name;
    bool profiles_query_fails = false;
    bool user_query_fails = false;
    // What the wide queries answer, when it is not the ANSI answer widened
    // byte for byte: the name that an ANSI look-alike stands for.
    std::u16string wide_profiles_directory;
    std::u16string wide_user_name;
    // The account's own profile folder; empty: where the tool looks,
    // "<profiles>/<user>".
    std::string user_profile_directory;
    bool user_profile_query_fails = false;
    // What the wide profile query answers, when it is not the ANSI answer
    // widened byte for byte.
    std::u16string wide_user_profile_directory;
    // The user's AppData shell folder as HKCU's "User Shell Folders" holds
    // it: no key when `app_data_key` is false. A value may be stored without
    // its NUL, and of any type.
    bool app_data_key = false;
    bool app_data_value = true;
    std::u16string app_data;
    DWORD app_data_type = REG_EXPAND_SZ;
    bool app_data_terminated = true;
    DWORD ansi_code_page = 28591;
    UINT console_output_code_page = 0; // no console

    SYSTEMTIME now = {2024, 3, 4, 7, 9, 5, 30, 0};
    // A clock set in UTC (seconds since 1970), whose local time the zone of
    // TZ gives: else UTC now is `now` read in that zone.
    bool clock_in_utc = false;
    long long utc_seconds = 0;
    int profiles_queries = 0;
    int user_queries = 0;
    int clock_reads = 0;
};

extern FakeIdentity fake_identity;

// A fresh identity: the account alice, whose profile lies in
// `profiles_directory`, in the zone UTC (TZ) unless a test sets another.
void reset_fake_identity(const std::string& profiles_directory);

// "YYYYMMDD_HHMM" of the clock's answer, as an archive name carries it.
std::string fake_stamp();

#endif
