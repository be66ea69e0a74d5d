# The terminal's layers, checked over the includes of its files:
#
#   cmake -DROOT=<terminal folder> -P check_layers.cmake
#
# A file of a layer folder may include headers of its own folder and of the layers below; folders
# of one layer never include each other. Tests, the demo and the benchmark (tests/, bench/, demo/
# and every <folder>/tests/) may include any layer. Every include of a terminal header is written
# from the terminal folder ("frame/screen_frame.h", never "screen_frame.h").
#
cmake_minimum_required(VERSION 3.25)

# The layers, lowest first.
set(VELNOR_TERMINAL_LAYERS
  "state"
  "keys linked"
  "host"
  "frame"
  "sales estimate stock printing"
  "startup")

if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake: give -DROOT=<terminal folder>")
endif()

set(rank 0)
foreach(layer IN LISTS VELNOR_TERMINAL_LAYERS)
  string(REPLACE " " ";" folders "${layer}")
  foreach(folder IN LISTS folders)
    set(rank_of_${folder} ${rank})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()

file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/*.h ${ROOT}/*.cpp)
set(header_names)
foreach(file IN LISTS files)
  if(file MATCHES "\\.h$")
    get_filename_component(name ${file} NAME)
    list(APPEND header_names ${name})
  endif()
endforeach()

set(faults)
foreach(file IN LISTS files)
  string(REPLACE "/" ";" parts "${file}")
  list(GET parts 0 folder)
  list(LENGTH parts depth)
  set(checked FALSE)
  if(DEFINED rank_of_${folder} AND NOT file MATCHES "/(tests|bench|demo)/")
    set(checked TRUE)
  endif()
  file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
    if(NOT included MATCHES "/")
      if(included IN_LIST header_names)
        list(APPEND faults "${file} includes \"${included}\" without its folder")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" target "${included}")
    if(NOT checked OR NOT DEFINED rank_of_${target} OR target STREQUAL folder)
      continue()
    endif()
    if(NOT rank_of_${target} LESS rank_of_${folder})
      list(APPEND faults "${file} includes \"${included}\", a layer above or beside its own")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " shown)
  message(FATAL_ERROR "terminal layers:\n  ${shown}")
endif()
list(LENGTH files count)
message(STATUS "terminal layers: ${count} files, every include goes down")
