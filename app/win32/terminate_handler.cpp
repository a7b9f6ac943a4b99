// What ends the program when an exception escapes: a note of it, then at
// once, as the C++ library's own handler does. The library's handler names
// the exception's type on standard error, which a window program has not,
// and brings the demangler along, an eighth of the executable; the note
// goes to the debugger's output too (DebugView shows it), with the
// exception's own words.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    const char* what = "an unknown fault";
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& fault) {
            what = fault.what();
        } catch (...) {
        }
    }
    char note[512];
    std::snprintf(note, sizeof note, "Kalvero: ended by a fault (%s): nothing more will be typed.\n", what);
    OutputDebugStringA(note);
    std::fputs(note, stderr);
    std::abort();
}

}  // namespace __gnu_cxx
