// What ends the program when an exception escapes: at once, as the C++
// library's own handler does after it has named the exception on standard
// error. A window program has no console to name it on, and naming it
// brings the library's demangler along, an eighth of the executable.
#include <cstdlib>

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
