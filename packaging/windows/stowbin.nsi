; The Windows installer: the wizard and the console program under Program
; Files, the wizard in every user's Start menu, an entry in Add or remove
; programs, and an uninstaller that takes all of it away.
; makensis gets VERSION, WINDOW_EXE, CLI_EXE and OUTFILE from the build.
Unicode true
Target amd64-unicode
!include "MUI2.nsh"

Name "Stowbin"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Stowbin"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Stowbin"

!define MUI_WELCOMEPAGE_TITLE "Stowbin ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Stowbin packs the files you pick into one archive.$\r$\n$\r$\nIt is not a backup tool: nothing can ever be restored from its archive, which holds the coded bits and nothing else. Do not use it to keep anything you want back."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Stowbin"
  SetRegView 64
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "/oname=stowbin.exe" "${WINDOW_EXE}"
  File "/oname=stowbin-cli.exe" "${CLI_EXE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Stowbin.lnk" "$INSTDIR\stowbin.exe"
  ; Send To has no folder for all users: it is the installing user's.
  SetShellVarContext current
  CreateShortcut "$SENDTO\Stowbin.lnk" "$INSTDIR\stowbin.exe"
  SetShellVarContext all
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Stowbin"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Stowbin developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetRegView 64
  SetShellVarContext all
  Delete "$SMPROGRAMS\Stowbin.lnk"
  SetShellVarContext current
  Delete "$SENDTO\Stowbin.lnk"
  SetShellVarContext all
  Delete "$INSTDIR\stowbin.exe"
  Delete "$INSTDIR\stowbin-cli.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
