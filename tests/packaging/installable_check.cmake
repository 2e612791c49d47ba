# Every file of the build folder that an install rule takes must be one that
# the target `installable` builds (scripts/package builds that target and
# nothing else). Reads the generated install scripts, builds nothing:
#
#   cmake -DBUILD=<build folder> -DSOURCE=<source folder> -P installable_check.cmake
#
# packaging/CMakeLists.txt writes what `installable` builds to
# packaging/installable_files.txt; a rule made with install() directly,
# past install_programs() and install_built(), is found here.
cmake_minimum_required(VERSION 3.16)
foreach(var BUILD SOURCE)
  if(NOT IS_DIRECTORY "${${var}}")
    message(FATAL_ERROR "installable_check: ${var} is not a folder: '${${var}}'")
  endif()
endforeach()
# As CMake wrote them into the install scripts, without a trailing slash.
string(REGEX REPLACE "/+$" "" build "${BUILD}")
string(REGEX REPLACE "/+$" "" source "${SOURCE}")
set(list_file "${build}/packaging/installable_files.txt")
if(NOT EXISTS "${list_file}")
  message(FATAL_ERROR "installable_check: no ${list_file} (is the build configured?)")
endif()
file(STRINGS "${list_file}" built)

# A path is the build folder's when it lies in it, and not in the source
# folder when the source folder lies in the build folder.
function(in_build_folder path out)
  string(FIND "${path}" "${build}/" at)
  string(FIND "${path}" "${source}/" in_source)
  string(FIND "${source}/" "${build}/" source_inside)
  set(yes FALSE)
  if(at EQUAL 0 AND NOT (source_inside EQUAL 0 AND in_source EQUAL 0))
    set(yes TRUE)
  endif()
  set(${out} ${yes} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE scripts "${build}/cmake_install.cmake")
set(taken 0)
set(missing)
foreach(script ${scripts})
  file(READ "${script}" text)
  # file(INSTALL DESTINATION "..." TYPE ... FILES "a" "b" ...), one a rule.
  string(REGEX MATCHALL "file\\(INSTALL [^)]*\\)" rules "${text}")
  foreach(rule ${rules})
    string(REGEX MATCHALL "\"[^\"]*\"" quoted "${rule}")
    foreach(item ${quoted})
      string(REGEX REPLACE "^\"(.*)\"$" "\\1" path "${item}")
      in_build_folder("${path}" mine)
      if(mine)
        math(EXPR taken "${taken} + 1")
        list(FIND built "${path}" found)
        if(found EQUAL -1)
          list(APPEND missing "${path}")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(taken EQUAL 0)
  message(FATAL_ERROR "installable_check: no install rule takes a file of ${build}: "
                      "the install scripts were not read as expected")
endif()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "installable_check: installed, but not built by the target "
                      "installable (make the rule with install_programs() or "
                      "install_built() in packaging/CMakeLists.txt):\n  ${missing}")
endif()
message(STATUS "installable_check: all ${taken} installed files of the build folder are "
               "built by installable")
