@echo off
rem Removes the logon task of the retention of archive-user-db, from an elevated prompt.
schtasks /delete /tn "\archive-user-db\Prune at logon" /f
exit /b %errorlevel%
