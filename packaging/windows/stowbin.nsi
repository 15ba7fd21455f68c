; The Windows installer: the wizard and the console program under Program
; Files, the wizard in every user's Start menu, an entry in Add or remove
; programs, and an uninstaller that takes all of it away. Neither replaces
; nor removes a file while Stowbin runs, and an install puts in every file
; or none.
; makensis gets VERSION, WINDOW_EXE, CLI_EXE, ICON, WELCOME_BITMAP, LICENSE,
; COPYRIGHT, HOMEPAGE and OUTFILE from the build.
Unicode true
Target amd64-unicode
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

Name "Stowbin"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Stowbin"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "Stowbin ${VERSION}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Stowbin"
; The mutex a running Stowbin holds (platform/win32/process.cpp).
!define RUNNING_MUTEX "Global\StowbinRunning"
; The exit status when nothing was changed because Stowbin runs or a file
; could not be written; NSIS's own for an install the script ended.
!define STATUS_NOTHING_CHANGED 2

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WELCOME_BITMAP}"
!define MUI_WELCOMEPAGE_TITLE "Stowbin ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Stowbin packs the files you pick into one archive.$\r$\n$\r$\nIt is not a backup tool: nothing can ever be restored from its archive, which holds the coded bits and nothing else. Do not use it to keep anything you want back."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Stowbin"
!define MUI_FINISHPAGE_RUN_FUNCTION StartStowbin
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Stowbin"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Stowbin setup"
VIAddVersionKey "CompanyName" "The Stowbin developers"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey "OriginalFilename" "stowbin-setup.exe"

; The installer runs as an administrator; the wizard is started through the
; desktop's shell, so that it runs as the user.
Function StartStowbin
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\stowbin.exe"'
FunctionEnd

; The checks before any file is touched, for the installer and, prefixed
; un., for the uninstaller.
!macro RUNNING_CHECKS un
  ; Pushes 1 when the file at the path on the stack is there but cannot be
  ; opened for writing with no sharing, as when it is a running program.
  Function ${un}FileInUse
    Exch $0
    Push $1
    System::Call 'kernel32::CreateFileW(w r0, i 0x40000000, i 0, p 0, i 3, i 0, p 0) p .r0 ?e'
    Pop $1
    ${If} $0 P<> -1
      System::Call 'kernel32::CloseHandle(p r0)'
      StrCpy $0 0
    ${ElseIf} $1 = 2  ; ERROR_FILE_NOT_FOUND
    ${OrIf} $1 = 3    ; ERROR_PATH_NOT_FOUND
      StrCpy $0 0
    ${Else}
      StrCpy $0 1
    ${EndIf}
    Pop $1
    Exch $0
  FunctionEnd

  ; Pushes 1 when Stowbin runs: its mutex is there (one of another user's
  ; that may not be opened counts), or a program's file is in use, as a
  ; running program of a version without the mutex keeps it.
  Function ${un}StowbinRuns
    Push $0
    Push $1
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0 ?e'
    Pop $1
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
      StrCpy $0 1
    ${ElseIf} $1 = 5  ; ERROR_ACCESS_DENIED
      StrCpy $0 1
    ${Else}
      Push "$INSTDIR\stowbin.exe"
      Call ${un}FileInUse
      Push "$INSTDIR\stowbin-cli.exe"
      Call ${un}FileInUse
      Pop $0
      Pop $1
      IntOp $0 $0 | $1
    ${EndIf}
    Pop $1
    Exch $0
  FunctionEnd

  ; Returns once Stowbin does not run, asking the user to close it until
  ; then; ends the install at Cancel, or at once when silent.
  Function ${un}CloseStowbinFirst
    Push $0
    check:
    Call ${un}StowbinRuns
    Pop $0
    ${If} $0 = 1
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Stowbin is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY check
      SetErrorLevel ${STATUS_NOTHING_CHANGED}
      Abort "Stowbin is running: nothing was changed."
    ${EndIf}
    Pop $0
  FunctionEnd
!macroend
!insertmacro RUNNING_CHECKS ""
!insertmacro RUNNING_CHECKS "un."

; Each step of putting the files in, for the three files.
!macro EACH_FILE STEP
  !insertmacro ${STEP} "stowbin.exe"
  !insertmacro ${STEP} "stowbin-cli.exe"
  !insertmacro ${STEP} "uninstall.exe"
!macroend
!macro PUT_ASIDE NAME
  Delete "$INSTDIR\${NAME}.old"
  ${If} ${FileExists} "$INSTDIR\${NAME}"
    Rename "$INSTDIR\${NAME}" "$INSTDIR\${NAME}.old"
  ${EndIf}
!macroend
!macro PUT_BACK NAME
  ${If} ${FileExists} "$INSTDIR\${NAME}.old"
    Rename "$INSTDIR\${NAME}.old" "$INSTDIR\${NAME}"
  ${EndIf}
  Delete "$INSTDIR\${NAME}.new"
!macroend
!macro MOVE_IN NAME
  Rename "$INSTDIR\${NAME}.new" "$INSTDIR\${NAME}"
  Delete /REBOOTOK "$INSTDIR\${NAME}.old"
!macroend

Section "Stowbin"
  SetRegView 64
  SetShellVarContext all
  Call CloseStowbinFirst
  ; Every file is written beside its place, the earlier ones are put aside,
  ; and only then are the new ones moved in: a file that cannot be written
  ; or moved leaves the earlier install as it was.
  SetOutPath "$INSTDIR"
  ClearErrors
  File "/oname=stowbin.exe.new" "${WINDOW_EXE}"
  File "/oname=stowbin-cli.exe.new" "${CLI_EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe.new"
  ${IfNot} ${Errors}
    !insertmacro EACH_FILE PUT_ASIDE
  ${EndIf}
  ${If} ${Errors}
    !insertmacro EACH_FILE PUT_BACK
    SetErrorLevel ${STATUS_NOTHING_CHANGED}
    Abort "Stowbin's files could not be written to $INSTDIR: nothing was changed."
  ${EndIf}
  !insertmacro EACH_FILE MOVE_IN

  CreateShortcut "$SMPROGRAMS\Stowbin.lnk" "$INSTDIR\stowbin.exe"
  ; Send To has no folder for all users: it is the installing user's.
  SetShellVarContext current
  CreateShortcut "$SENDTO\Stowbin.lnk" "$INSTDIR\stowbin.exe"
  SetShellVarContext all
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Stowbin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\stowbin.exe",0'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Stowbin developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Call un.CloseStowbinFirst
  Delete "$SMPROGRAMS\Stowbin.lnk"
  SetShellVarContext current
  Delete "$SENDTO\Stowbin.lnk"
  SetShellVarContext all
  Delete /REBOOTOK "$INSTDIR\stowbin.exe"
  Delete /REBOOTOK "$INSTDIR\stowbin-cli.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
