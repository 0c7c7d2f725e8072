@echo off
rem Removes the logon task of archive-user-db, from an elevated prompt.
schtasks /delete /tn "\archive-user-db\At logon" /f
exit /b %errorlevel%
