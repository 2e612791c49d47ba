# The layering rule, checked over every source of the program:
#   cmake -DROOT=<source root> -P check_layers.cmake
# A file may include headers of its own folder and of the folders its row
# below allows, never one of a layer above it (demo > designer > tools >
# export/print > export/model > gallery > shells > framework > platform
# subsystems > backend, with base below shells). A header belongs to the
# deepest folder with a row (shells/file/shell_file.h to shells/file, not
# shells), so the generators cannot reach the shell-file library through
# their own folder. The pattern engine (shells/pattern) is plain C++: it
# includes no other folder of the project and no GL header. The designer
# uses the export libraries, never the commands in tools/. X11 and GLX
# headers are allowed only in platform/x11, EGL headers only in
# platform/egl, GL and GLU headers nowhere in the platform core; toml++ only
# in shells/file, OpenVDB and lib3mf only in export/print, TBB only there
# and in base's parallel loop, Dear ImGui only in designer. Prints every
# offending include as FILE: what, and fails when there is one.
cmake_minimum_required(VERSION 3.16)
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source root> -P check_layers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# <folder>|<folders it may include besides itself>
set(rules
  "platform/backend|"
  "platform/image|platform/backend"
  "platform/gdi|platform/image platform/backend"
  "platform/gl|platform/gdi platform/image platform/backend"
  "platform/windows|platform/gl platform/gdi platform/image platform/backend"
  "platform/x11|platform/windows platform/gl platform/gdi platform/image platform/backend"
  "platform/egl|platform/windows platform/gl platform/gdi platform/image platform/backend"
  "framework/render|platform/image platform/backend"
  "framework/window|framework/render platform/windows platform/gl platform/gdi platform/image platform/backend"
  "base|"
  "shells/pattern|"
  "shells|shells/pattern base framework/render platform/image platform/backend"
  "shells/file|shells shells/pattern base framework/render platform/image platform/backend"
  "gallery|shells shells/pattern framework/window framework/render platform/windows platform/gl platform/gdi platform/image platform/backend"
  "export/model|shells shells/file shells/pattern base framework/render platform/image platform/backend"
  "export/print|export/model shells shells/file shells/pattern base framework/render platform/image platform/backend"
  "demo|gallery shells shells/file shells/pattern framework/window framework/render platform/x11 platform/windows platform/gl platform/gdi platform/image platform/backend"
  "designer|export/print export/model gallery shells shells/file shells/pattern base framework/window framework/render platform/x11 platform/windows platform/gl platform/gdi platform/image platform/backend"
  "tools|export/print export/model gallery shells shells/file shells/pattern base framework/window framework/render platform/egl platform/windows platform/gl platform/gdi platform/image platform/backend"
  "examples|framework/window framework/render platform/x11 platform/windows platform/gl platform/gdi platform/image platform/backend")
# The folders a project include may name; anything else is unknown.
set(known_prefixes platform/ framework/ base shells gallery export/ demo designer tools examples)

set(failures 0)
set(checked 0)
foreach(rule IN LISTS rules)
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(LENGTH parts n)
  set(allowed "${folder}")
  if(n GREATER 1)
    list(GET parts 1 more)
    separate_arguments(more)
    list(APPEND allowed ${more})
  endif()
  if(NOT IS_DIRECTORY "${ROOT}/${folder}")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    # A file of a deeper folder that has a rule of its own is checked there.
    set(owner "${folder}")
    foreach(other IN LISTS rules)
      string(REGEX REPLACE "\\|.*" "" other_folder "${other}")
      string(LENGTH "${other_folder}" other_length)
      string(LENGTH "${owner}" owner_length)
      if(other_length GREATER owner_length AND source MATCHES "^${other_folder}/")
        set(owner "${other_folder}")
      endif()
    endforeach()
    if(NOT owner STREQUAL folder)
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      set(bad "")
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(header "${CMAKE_MATCH_1}")
        set(project_header FALSE)
        foreach(prefix IN LISTS known_prefixes)
          if(header MATCHES "^${prefix}")
            set(project_header TRUE)
          endif()
        endforeach()
        # The deepest folder with a row that holds the header.
        set(header_owner "")
        foreach(other IN LISTS rules)
          string(REGEX REPLACE "\\|.*" "" other_folder "${other}")
          string(LENGTH "${other_folder}" other_length)
          string(LENGTH "${header_owner}" owner_length)
          if(other_length GREATER owner_length AND header MATCHES "^${other_folder}/")
            set(header_owner "${other_folder}")
          endif()
        endforeach()
        if(project_header AND header_owner)
          if(NOT header_owner IN_LIST allowed)
            set(bad "includes ${header}, above or beside ${folder}")
          endif()
        elseif(project_header)
          set(ok FALSE)
          foreach(a IN LISTS allowed)
            if(a MATCHES "\\.h$")
              if(header STREQUAL a)
                set(ok TRUE)
              endif()
            elseif(header MATCHES "^${a}/")
              set(ok TRUE)
            endif()
          endforeach()
          if(NOT ok)
            set(bad "includes ${header}, above or beside ${folder}")
          endif()
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(X11/|GL/glx)")
        if(NOT folder STREQUAL "platform/x11")
          set(bad "X11/GLX header outside platform/x11")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<EGL/")
        if(NOT folder STREQUAL "platform/egl")
          set(bad "EGL header outside platform/egl")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<toml\\+\\+/")
        if(NOT folder STREQUAL "shells/file")
          set(bad "toml++ header outside shells/file")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(openvdb/|lib3mf|Model/COM/)")
        if(NOT folder STREQUAL "export/print")
          set(bad "OpenVDB or lib3mf header outside export/print")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(tbb/|oneapi/)")
        if(NOT folder STREQUAL "export/print" AND NOT source MATCHES "^base/parallel")
          set(bad "TBB header outside export/print and base's parallel loop")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<(imgui|backends/imgui)")
        if(NOT folder STREQUAL "designer")
          set(bad "Dear ImGui header outside designer")
        endif()
      elseif(line MATCHES "#[ \t]*include[ \t]*<GL/")
        if(folder MATCHES "^platform/" AND NOT folder STREQUAL "platform/x11" AND NOT folder STREQUAL "platform/egl")
          set(bad "GL header in the platform core")
        elseif(folder STREQUAL "shells/pattern")
          set(bad "GL header in the pattern engine")
        endif()
      endif()
      if(bad)
        message(STATUS "${source}: ${bad}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "check_layers: no source found under ${ROOT}")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "check_layers: ${failures} includes against the layering")
endif()
message(STATUS "check_layers: ${checked} files follow the layering")
