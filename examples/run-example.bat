@echo off
rem Runs tarnex.exe on the example set-up beside this file, with the answers n, 2004, 2005, 1
rem given as options (answers.txt holds the same, one per line, for "tarnex.exe < answers.txt"),
rem wherever the folder was unpacked and whatever the current directory.
rem Started from Explorer, it waits for a key before its window closes.
rem setlocal keeps the variables set here to this script.
setlocal
set "example=%~dp0"
if not exist "%example%resrl\WSC_data\" (
  echo %example%resrl\WSC_data is missing: unpack the whole zip.
  exit /b 1
)
"%example%..\tarnex.exe" -C "%example%resrl\WSC_data" --natural-flows n --years 2004-2005 --rules 1
set status=%errorlevel%
echo.
echo Files written under %example%:
dir /b /s "%example%resrl\*0101_rel.tb0" "%example%level\*0101_ill.pt2" "%example%resrl\WSC_data\Tarnex_*" 2>nul
echo %cmdcmdline% | find /i "%~0" >nul
if not errorlevel 1 pause
exit /b %status%
