# How a library, a program and a test are made in this tree.
#
#   velnor_library(<name> [STATIC|SHARED|HEADERS] [MOC]
#                  SOURCES <files>            (none for HEADERS)
#                  INCLUDE <dirs>             public include directories
#                  PRIVATE_INCLUDE <dirs>
#                  LINK <targets>             public
#                  PRIVATE_LINK <targets>
#                  DEFINES <definitions>      private compile definitions)
#   velnor_program(<name> [MOC] SOURCES <files> LINK <targets> [DEFINES ...] [OUTPUT_DIRECTORY <dir>])
#   velnor_test(<name> [MOC] [OWN_MAIN] SOURCES <files> LINK <targets> [NEEDS <targets>]
#               [DEFINES ...] [TIMEOUT <seconds>])
#
# MOC runs Qt's meta-object compiler for the target (only where a class has Q_OBJECT). A test links
# GoogleTest and, unless OWN_MAIN, the one test main (velnor_test_main: an offscreen Qt
# application); it is discovered with the offscreen platform set; NEEDS names programs and
# libraries that must be built before it runs (the programs it starts, the daemon it talks to).
#
# Every target named in LINK, PRIVATE_LINK or NEEDS must exist once the whole tree is read:
# velnor_check_links() (called at the end of the top-level list file) stops the configure with
# the names that do not, so that a renamed target never silently drops a test.

set(VELNOR_SYSTEM_LIBRARIES dl rt pthread fontconfig)

function(_velnor_remember_links owner)
  foreach(name IN LISTS ARGN)
    if(name MATCHES "::" OR name MATCHES "^\\$<" OR name MATCHES "^-" OR IS_ABSOLUTE "${name}")
      continue()
    endif()
    if(name IN_LIST VELNOR_SYSTEM_LIBRARIES OR name STREQUAL "${CMAKE_DL_LIBS}")
      continue()
    endif()
    set_property(GLOBAL APPEND PROPERTY VELNOR_LINKED_NAMES "${owner}:${name}")
  endforeach()
endfunction()

function(_velnor_common target moc)
  if(moc)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

function(velnor_library name)
  cmake_parse_arguments(PARSE_ARGV 1 A "STATIC;SHARED;HEADERS;MOC" ""
                        "SOURCES;INCLUDE;PRIVATE_INCLUDE;LINK;PRIVATE_LINK;DEFINES")
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velnor_library(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(A_HEADERS)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${A_INCLUDE})
    target_link_libraries(${name} INTERFACE ${A_LINK})
    _velnor_remember_links(${name} ${A_LINK})
    return()
  endif()
  set(kind STATIC)
  if(A_SHARED)
    set(kind SHARED)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${A_INCLUDE} PRIVATE ${A_PRIVATE_INCLUDE})
  target_link_libraries(${name} PUBLIC ${A_LINK} PRIVATE ${A_PRIVATE_LINK})
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
  _velnor_common(${name} "${A_MOC}")
  _velnor_remember_links(${name} ${A_LINK} ${A_PRIVATE_LINK})
endfunction()

function(velnor_program name)
  cmake_parse_arguments(PARSE_ARGV 1 A "MOC" "OUTPUT_DIRECTORY" "SOURCES;LINK;DEFINES")
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velnor_program(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LINK})
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
  if(A_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${A_OUTPUT_DIRECTORY})
  endif()
  _velnor_common(${name} "${A_MOC}")
  _velnor_remember_links(${name} ${A_LINK})
endfunction()

function(velnor_test name)
  cmake_parse_arguments(PARSE_ARGV 1 A "MOC;OWN_MAIN" "TIMEOUT" "SOURCES;LINK;NEEDS;DEFINES")
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "velnor_test(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  set(links ${A_LINK} GTest::gtest)
  if(NOT A_OWN_MAIN)
    list(APPEND links velnor_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${links})
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
  if(A_NEEDS)
    add_dependencies(${name} ${A_NEEDS})
  endif()
  _velnor_common(${name} "${A_MOC}")
  _velnor_remember_links(${name} ${links} ${A_NEEDS})
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${A_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
  set_property(GLOBAL APPEND PROPERTY VELNOR_TESTS ${name})
endfunction()

function(velnor_check_links)
  get_property(pairs GLOBAL PROPERTY VELNOR_LINKED_NAMES)
  set(missing)
  foreach(pair IN LISTS pairs)
    string(REPLACE ":" ";" parts "${pair}")
    list(GET parts 1 linked)
    if(NOT TARGET ${linked})
      list(APPEND missing "${pair}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " shown)
    message(FATAL_ERROR "targets named but never made (owner:name):\n  ${shown}")
  endif()
  get_property(tests GLOBAL PROPERTY VELNOR_TESTS)
  list(LENGTH tests count)
  message(STATUS "velnor: ${count} test programs")
endfunction()
