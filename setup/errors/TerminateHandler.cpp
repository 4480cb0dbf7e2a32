// The handler the C++ library calls when an exception is never caught, in
// place of the library's own. Every program here has windows and no console:
// the library's handler would spell the exception's type out on a standard
// error that nobody reads, and brings a demangler of some 46 KB into every
// program for it. The programs' outer handlers catch everything; should an
// exception end up here all the same, the process ends as the library's
// handler would end it. Linked into each program as an object of its own,
// so that the linker takes it before the library's.
#include <cstdlib>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

} // namespace __gnu_cxx
