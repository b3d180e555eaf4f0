# Our own code builds with warnings as errors; third-party headers are included as SYSTEM.
function(reversi_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                           -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
                                           -Wnull-dereference -Wdouble-promotion -Wformat=2
                                           -Wimplicit-fallthrough -Werror)
  if(REVERSI_SANITIZE)
    # GCC's flow analysis reports uninitialised reads inside the standard library's own
    # templates (std::regex, std::function) once the sanitizers instrument them; the sanitizers
    # themselves are the real check in that build.
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-null-dereference)
  endif()
endfunction()
