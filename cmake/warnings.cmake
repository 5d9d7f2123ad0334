# One place for the warning set every target of ours is built with.
function(tapwise_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Two warnings GCC gives about code of the standard library, not ours, and only in one build each;
    # every other build keeps them on.
    # - Release (-O3) with GCC 12: "literal" + std::string and std::string = "x" inline libstdc++'s
    #   insert/replace, and GCC 12 then warns that a memcpy of 2^63 bytes may overlap (-Wrestrict),
    #   a size no string can have. A known GCC 12 regression (GCC bugs 105329, 105651), gone in 13.
    if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict>)
    endif()
    # - The sanitizer build: with ASan's checks around every access GCC no longer sees that std::regex
    #   sets the std::function in each state it builds before reading it, and says it "may be used
    #   uninitialized" in std_function.h for every file that builds a regex.
    if(TAPWISE_SANITIZE)
      target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
  endif()
endfunction()

# Sources of a library are every .cpp below the given folders, so adding a
# file needs no edit here.
function(tapwise_sources out)
  set(all)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()
