# How a library, a program and a test are made in this tree.
#
#   velnor_library(<name> [STATIC|SHARED|MODULE|HEADERS] [MOC] [HIDDEN]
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
# HIDDEN gives a shared library hidden visibility: only what it marks for export leaves it (nothing
# of the static libraries linked into it).
# MOC runs Qt's meta-object compiler for the target (only where a class has Q_OBJECT). A test links
# GoogleTest and, unless OWN_MAIN, the one test main (velnor_test_main: an offscreen Qt
# application); it is discovered with the offscreen platform set; NEEDS names programs and
# libraries that must be built before it runs (the programs it starts, the daemon it talks to).
#
# Every target named in LINK, PRIVATE_LINK or NEEDS must exist once the whole tree is read:
# velnor_check_links() (called at the end of the top-level list file) stops the configure with
# the names that do not, so that a renamed target never silently drops a test. It also stops the
# configure when a folder of the source tree has a CMakeLists.txt that no add_subdirectory reads.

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
  cmake_parse_arguments(PARSE_ARGV 1 A "STATIC;SHARED;MODULE;HEADERS;MOC;HIDDEN" ""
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
  elseif(A_MODULE)
    set(kind MODULE)
  endif()
  add_library(${name} ${kind} ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${A_INCLUDE} PRIVATE ${A_PRIVATE_INCLUDE})
  target_link_libraries(${name} PUBLIC ${A_LINK} PRIVATE ${A_PRIVATE_LINK})
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
  if(A_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    # Nor does anything of the static libraries linked into it.
    target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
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

# Every CMakeLists.txt of the source tree (outside build folders and hidden ones) must be read.
function(_velnor_check_folders)
  set(pending ${CMAKE_SOURCE_DIR})
  set(read)
  while(pending)
    list(POP_FRONT pending dir)
    list(APPEND read ${dir})
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subs})
  endwhile()
  file(GLOB tops LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/*)
  set(unread)
  foreach(top IN LISTS tops)
    get_filename_component(leaf ${top} NAME)
    if(NOT IS_DIRECTORY ${top} OR leaf MATCHES "^\\." OR EXISTS ${top}/CMakeCache.txt)
      continue()
    endif()
    file(GLOB_RECURSE lists ${top}/CMakeLists.txt)
    foreach(list_file IN LISTS lists)
      get_filename_component(dir ${list_file} DIRECTORY)
      if(NOT dir IN_LIST read)
        file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${dir})
        list(APPEND unread ${shown})
      endif()
    endforeach()
  endforeach()
  if(unread)
    list(JOIN unread "\n  " shown)
    message(FATAL_ERROR "folders with a CMakeLists.txt that the build never reads:\n  ${shown}")
  endif()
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
  _velnor_check_folders()
  get_property(tests GLOBAL PROPERTY VELNOR_TESTS)
  list(LENGTH tests count)
  message(STATUS "velnor: ${count} test programs")
endfunction()

# The installation media carry a built library under its Windows file name, at each place given
# (relative to the CD: "STKIT432.DLL", "SYSTEM/RBTLIB.DLL"), dated and read-only as every CD file.
# It is placed as soon as the library is built, for the tests that take it from the media, and again
# by the media's layout (media/CMakeLists.txt).
function(velnor_media_copy target)
  if(NOT ARGN)
    message(FATAL_ERROR "velnor_media_copy(${target}): no place on the CD given")
  endif()
  foreach(place IN LISTS ARGN)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND velnor_media_put copy 0555 $<TARGET_FILE:${target}> ${VELNOR_MEDIA_DIR}/cd/${place}
      VERBATIM)
    set_property(GLOBAL APPEND PROPERTY VELNOR_MEDIA_LIBRARIES "${target}|${place}")
  endforeach()
  add_dependencies(${target} velnor_media_put)
endfunction()
