@echo off
rem Registers the retention of archive-user-db to run at every logon, from an
rem elevated prompt. archive-user-db-prunew.exe must already be in
rem "%ProgramFiles%\archive-user-db"; edit --keep in the XML first.
setlocal
if not exist "%ProgramFiles%\archive-user-db\archive-user-db-prunew.exe" (
    echo install-prune-task: "%ProgramFiles%\archive-user-db\archive-user-db-prunew.exe" is missing 1>&2
    exit /b 1
)
schtasks /create /xml "%~dp0archive-user-db-prune-task.xml" /tn "\archive-user-db\Prune at logon" /f
exit /b %errorlevel%
