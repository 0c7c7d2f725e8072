#include "install_log.h"

void write_install_log(MSIHANDLE install, INSTALLMESSAGE kind, int length, const char* text)
{
    if (length < 0 || length >= install_log_capacity)
        text = "archive-user-db: the reason did not fit its line";
    const MSIHANDLE record = MsiCreateRecord(1);
    if (record == 0)
        return;
    // The text goes in as field 1's value: as the template (field 0) its
    // brackets would be read as property names.
    if (MsiRecordSetStringA(record, 0, "[1]") == ERROR_SUCCESS &&
        MsiRecordSetStringA(record, 1, text) == ERROR_SUCCESS)
        MsiProcessMessage(install, kind, record);
    MsiCloseHandle(record);
}
