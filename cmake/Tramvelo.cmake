# Helpers shared by every folder: one static library per source folder,
# one test executable per top test folder.

set(TRAMVELO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# tramvelo_library(<name> DEPS <libs...>) globs every .cpp/.h below the
# current folder into the static library tramvelo_<name>. A "loadable"
# folder below it holds a library of its own that the program opens when
# first needed: its CMakeLists builds it.
function(tramvelo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER _src EXCLUDE REGEX "/loadable/")
  if(NOT _src)
    set(_src ${PROJECT_SOURCE_DIR}/src/platform/empty.cpp)
  endif()
  add_library(tramvelo_${name} STATIC ${_src})
  target_include_directories(tramvelo_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(tramvelo_${name} PRIVATE ${TRAMVELO_WARNINGS})
  target_link_libraries(tramvelo_${name} PUBLIC ${ARG_DEPS})
  # The platform library, which every other links, owns the precompiled
  # header; the others read it with their own options, which add to its.
  if(TRAMVELO_PCH)
    if(name STREQUAL "platform")
      target_precompile_headers(tramvelo_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src/Precompiled.h)
    else()
      target_precompile_headers(tramvelo_${name} REUSE_FROM tramvelo_platform)
    endif()
  endif()
endfunction()

# tramvelo_moc_when_needed(<target> <files...>): the meta-object compiler
# runs for a program only when one of its own files declares a QObject
# class: its scan and its empty output cost a step each of every other test
# and benchmark program.
function(tramvelo_moc_when_needed target)
  set(_qobject OFF)
  foreach(_f ${ARGN})
    file(STRINGS ${_f} _hit REGEX "Q_OBJECT|Q_GADGET")
    if(_hit)
      set(_qobject ON)
      break()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC ${_qobject})
endfunction()

# tramvelo_tests(<top> [SHARDS n] [ALONE folder[=n]...] [PLATFORM setting] DEPS <libs...>)
# makes one executable, test_<top>, of every *.cpp below tests/<top>/ (one
# link and one set of batched compiles per top folder instead of one per
# test folder) and registers it with ctest; it runs offscreen (or on the
# platform setting, "QT_QPA_PLATFORM=..."), with a private base folder.
# The program runs as n tests that each run a share of its cases
# (GoogleTest's sharding), so that the cores of a test run share it.
# A folder named in ALONE runs as a test of its own, test_<top>_<folder>
# (in n shares), with only its own cases: tests that need an environment of
# their own, or to run alone. Its cases are left out of the shares. With
# SHARDS 0 the caller registers the program's tests itself.
function(tramvelo_tests top)
  cmake_parse_arguments(ARG "" "SHARDS;PLATFORM" "ALONE;DEPS" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM "QT_QPA_PLATFORM=offscreen")
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${top}/*.cpp)
  if(NOT _src)
    return()
  endif()
  set(_exe test_${top})
  add_executable(${_exe} ${_src})
  target_include_directories(${_exe} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${_exe} PRIVATE ${TRAMVELO_WARNINGS})
  target_link_libraries(${_exe} PRIVATE ${ARG_DEPS} tramvelo_testmain tramvelo_testsupport GTest::gtest GTest::gmock)
  tramvelo_test_pch(${_exe})
  set_target_properties(${_exe} PROPERTIES UNITY_BUILD_BATCH_SIZE ${TRAMVELO_TEST_UNITY_BATCH})
  file(GLOB_RECURSE _headers ${CMAKE_CURRENT_SOURCE_DIR}/${top}/*.h)
  tramvelo_moc_when_needed(${_exe} ${_src} ${_headers})
  if(top STREQUAL "shell")
    add_dependencies(${_exe} tramvelo) # some tests start the real program
  endif()
  if(TARGET tramvelo_test_templates)
    add_dependencies(${_exe} tramvelo_test_templates)
  endif()
  if(TARGET tramvelo_test_preload)
    add_dependencies(${_exe} tramvelo_test_preload)
  endif()
  set(_left_out "")
  foreach(_entry ${ARG_ALONE})
    string(REPLACE "=" ";" _pair "${_entry}")
    list(GET _pair 0 _folder)
    list(LENGTH _pair _n)
    set(_shares 1)
    if(_n GREATER 1)
      list(GET _pair 1 _shares)
    endif()
    tramvelo_test_filter(${top}/${_folder} _filter)
    tramvelo_add_test(${_exe}_${_folder} ${_exe} "${ARG_PLATFORM};GTEST_FILTER=${_filter}" "${_shares}")
    string(APPEND _left_out ":${_filter}")
  endforeach()
  if(ARG_SHARDS STREQUAL "0")
    # The caller registers the program's tests itself.
  elseif(_left_out STREQUAL "")
    tramvelo_add_test(${_exe} ${_exe} "${ARG_PLATFORM}" "${ARG_SHARDS}")
  else()
    # Only when cases are left beside the folders that run alone.
    set(_rest ${_src})
    foreach(_entry ${ARG_ALONE})
      string(REGEX REPLACE "=.*" "" _folder "${_entry}")
      list(FILTER _rest EXCLUDE REGEX "/${top}/${_folder}/")
    endforeach()
    if(_rest)
      string(SUBSTRING "${_left_out}" 1 -1 _left_out)
      tramvelo_add_test(${_exe} ${_exe} "${ARG_PLATFORM};GTEST_FILTER=-${_left_out}" "${ARG_SHARDS}")
    endif()
  endif()
endfunction()

# tramvelo_test_suites(<var> <files...>) sets var to the GoogleTest suites
# the files define.
# A file read here is a dependency of the build's configuration: a suite
# added to it then reaches its test's filter at the next build.
function(tramvelo_test_suites var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  set(_suites "")
  foreach(_f ${ARGN})
    file(STRINGS ${_f} _lines REGEX "^[ \t]*(TYPED_)?TEST(_F|_P)?\\(")
    foreach(_l ${_lines})
      string(REGEX REPLACE "^[ \t]*(TYPED_)?TEST(_F|_P)?\\([ \t]*([A-Za-z0-9_]+).*" "\\3" _s "${_l}")
      list(APPEND _suites ${_s})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _suites)
  set(${var} "${_suites}" PARENT_SCOPE)
endfunction()

# tramvelo_test_filter(<folder-relative-to-tests> <var>) sets var to the
# GoogleTest filter that selects the cases of the test sources in that
# folder and below: each of their suites, also as a parameterised
# ("Prefix/Suite.Case/n") and a typed one ("Suite/n.Case").
function(tramvelo_test_filter folder var)
  file(GLOB_RECURSE _files ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  tramvelo_test_suites(_suites ${_files})
  if(NOT _suites)
    message(FATAL_ERROR "tests/${folder}: no test suite found")
  endif()
  # A suite of this folder that another folder of the same program also
  # uses would run in both tests, or in neither.
  string(REGEX MATCH "^[^/]+" _top "${folder}")
  file(GLOB_RECURSE _others ${CMAKE_CURRENT_SOURCE_DIR}/${_top}/*.cpp)
  list(FILTER _others EXCLUDE REGEX "/${folder}/")
  tramvelo_test_suites(_other_suites ${_others})
  foreach(_s ${_other_suites})
    if(_s IN_LIST _suites)
      message(FATAL_ERROR "tests/${_top}: the suite ${_s} of tests/${folder} is also used outside it: give it a name of its own")
    endif()
  endforeach()
  set(_filter "")
  foreach(_s ${_suites})
    string(APPEND _filter ":${_s}.*:*/${_s}.*:${_s}/*")
  endforeach()
  string(SUBSTRING "${_filter}" 1 -1 _filter)
  set(${var} "${_filter}" PARENT_SCOPE)
endfunction()

# tramvelo_test_pch(<target>): the headers nearly every test and benchmark
# source reads (GoogleTest, Qt's widgets and test library, the standard
# library), parsed once for the whole build instead of once a batch: the
# test main's object owns the precompiled header, the others reuse it.
function(tramvelo_test_pch target)
  if(NOT TRAMVELO_TEST_PCH)
    return()
  endif()
  if(target STREQUAL "tramvelo_testmain")
    target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/Precompiled.h)
  else()
    target_precompile_headers(${target} REUSE_FROM tramvelo_testmain)
  endif()
endfunction()

# tramvelo_add_test(<name> <program> <platform-setting> <shards> [SHIPPED])
# registers the program with the environment every test program runs in
# (the tests' engine settings and the preloaded library among it,
# tests/SupportLibraries.cmake); with more than one shard, as <name>_1 ..
# <name>_n, each running its share of cases. A program that runs the whole
# program in itself (SHIPPED) runs without the tests' engine settings and
# the preload, as scripts/run.sh starts the program.
function(tramvelo_add_test name exe platform shards)
  set(_env "${platform};TRAMVELO_BINARY_DIR=${PROJECT_BINARY_DIR};TRAMVELO_SOURCE_DIR=${PROJECT_SOURCE_DIR};TRAMVELO_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
  if(TRAMVELO_TEST_FIREBIRD AND NOT "${ARGV4}" STREQUAL "SHIPPED")
    string(APPEND _env ";FIREBIRD=${TRAMVELO_TEST_FIREBIRD}")
  endif()
  if(TRAMVELO_TEST_PRELOAD AND NOT "${ARGV4}" STREQUAL "SHIPPED")
    string(APPEND _env ";LD_PRELOAD=${TRAMVELO_TEST_PRELOAD}")
  endif()
  if(NOT shards OR shards LESS 2)
    add_test(NAME ${name} COMMAND ${exe})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 600)
    return()
  endif()
  foreach(_i RANGE 1 ${shards})
    math(EXPR _index "${_i} - 1")
    add_test(NAME ${name}_${_i} COMMAND ${exe})
    set_tests_properties(${name}_${_i} PROPERTIES
      ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${_index}" TIMEOUT 600)
  endforeach()
endfunction()
