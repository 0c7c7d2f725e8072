// A line in the Windows Installer log, from the package's own custom
// actions: an administrator reading the log of a failed install learns why.
#ifndef MSI_INSTALL_LOG_H
#define MSI_INSTALL_LOG_H

#include <windows.h>

#include <msiquery.h>

// Room for every line the custom actions write, their values included.
constexpr int install_log_capacity = 512;

// Writes `text`, of `length` characters as snprintf returned it, as a
// message of `kind` (INSTALLMESSAGE_INFO: the log only; INSTALLMESSAGE_ERROR:
// the log, and a message box with a user interface). A length that is
// negative or did not fit writes a line saying the reason was lost instead:
// the log never holds a reason cut short.
void write_install_log(MSIHANDLE install, INSTALLMESSAGE kind, int length, const char* text);

#endif
