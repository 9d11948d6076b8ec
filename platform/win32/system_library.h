// A function of a system library, loaded when first needed rather than imported: from the
// system folder only, so that no file beside the program stands in for it.
#pragma once

#include <windows.h>

namespace lintara::win32 {

// Null where the library or the function is missing.
template <typename Function>
Function SystemFunction(const wchar_t* library, const char* name) {
    HMODULE module = ::LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    FARPROC proc = module ? ::GetProcAddress(module, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(proc));
}

}  // namespace lintara::win32
