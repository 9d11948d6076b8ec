// Lintara.exe: the main window on Windows.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include "gui/win32/Win32Form.h"
#include "gui/win32/WindowServices.h"
#include "main_window/Lintara.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    // A screen reader's requests for the controls' names are answered through COM. Where
    // it cannot start, the system's own names are read.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    lintara::WindowServices services;
    lintara::Win32FormFactory forms;
    Lintara window(services, forms, lintara::ChooseFile);
    window.Form_Load();
    window.Show();
    // The program ends where Lintara ends it: a launch, the missing settings file, the
    // user closing the main window.
    const int result = lintara::Win32Form::RunMessageLoop();
    if (SUCCEEDED(com)) ::CoUninitialize();
    return result;
}
