@echo off
rem Registers archive-user-db to run at every logon, from an elevated prompt.
rem archive-user-dbw.exe must already be in "%ProgramFiles%\archive-user-db".
setlocal
if not exist "%ProgramFiles%\archive-user-db\archive-user-dbw.exe" (
    echo install-task: "%ProgramFiles%\archive-user-db\archive-user-dbw.exe" is missing 1>&2
    exit /b 1
)
schtasks /create /xml "%~dp0archive-user-db-task.xml" /tn "\archive-user-db\At logon" /f
exit /b %errorlevel%
