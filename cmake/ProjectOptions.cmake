# The warnings are an interface target linked PRIVATE by every target of the project, so they
# never leak into what a consumer of a library sees. Sanitizers, below, are global instead:
# every object of a sanitized build, the libraries' included, must carry them.
add_library(tarvo_warnings INTERFACE)
add_library(tarvo::warnings ALIAS tarvo_warnings)
target_compile_options(tarvo_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
  -Woverloaded-virtual -Wimplicit-fallthrough)

option(TARVO_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ON)
if(TARVO_WARNINGS_AS_ERRORS)
  target_compile_options(tarvo_warnings INTERFACE -Werror)
endif()

set(TARVO_SANITIZERS "" CACHE STRING "Sanitizers to build with, e.g. address,undefined")
if(TARVO_SANITIZERS)
  add_compile_options(-fsanitize=${TARVO_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${TARVO_SANITIZERS})
endif()

# Qt must not turn text literals into QStrings behind our back, so that every
# encoding step is written where it happens.
add_compile_definitions(QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)

# The static library of one subsystem folder, `tarvo::NAME`: its sources, its headers public to
# whoever links it, and the project's warnings kept private.
#   tarvo_library(NAME SOURCES a.cpp ... [PUBLIC deps...] [PRIVATE deps...])
function(tarvo_library nome)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;PUBLIC;PRIVATE")
  add_library(tarvo_${nome} STATIC ${ARG_SOURCES})
  add_library(tarvo::${nome} ALIAS tarvo_${nome})
  # Includes name their layer ("database/Recordset.h"), so the root of the sources is the path.
  target_include_directories(tarvo_${nome} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tarvo_${nome} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE} tarvo::warnings)
endfunction()
