# Helpers shared by every folder: one static library per source folder,
# one test executable per test folder.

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

# tramvelo_tests(<folder-relative-to-tests> [SHARDS n] [PLATFORM setting] DEPS <libs...>)
# makes one executable of the *.cpp files directly in that folder and
# registers it with ctest; it runs offscreen (or on the platform setting,
# "QT_QPA_PLATFORM=..."), with a private base folder.
# With SHARDS, a long program is registered as n tests that each run a
# share of its cases (GoogleTest's sharding), so that the cores of a test
# run share it instead of one core running it to the end alone.
function(tramvelo_tests dir)
  cmake_parse_arguments(ARG "" "SHARDS;PLATFORM" "DEPS" ${ARGN})
  if(NOT ARG_PLATFORM)
    set(ARG_PLATFORM "QT_QPA_PLATFORM=offscreen")
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT _src)
    return()
  endif()
  string(REPLACE "/" "_" _n "${dir}")
  set(_exe test_${_n})
  add_executable(${_exe} ${_src})
  target_include_directories(${_exe} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${_exe} PRIVATE ${TRAMVELO_WARNINGS})
  target_link_libraries(${_exe} PRIVATE ${ARG_DEPS} tramvelo_testmain tramvelo_testsupport GTest::gtest GTest::gmock)
  file(GLOB _headers ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
  tramvelo_moc_when_needed(${_exe} ${_src} ${_headers})
  if(dir MATCHES "^shell")
    add_dependencies(${_exe} tramvelo) # some tests start the real program
  endif()
  if(TARGET tramvelo_test_templates)
    add_dependencies(${_exe} tramvelo_test_templates)
  endif()
  tramvelo_add_test(${_exe} ${_exe} "${ARG_PLATFORM}" "${ARG_SHARDS}")
endfunction()

# tramvelo_add_test(<name> <program> <platform-setting> <shards>) registers
# the program with the environment every test program runs in; with more
# than one shard, as <name>_1 .. <name>_n, each running its share of cases.
function(tramvelo_add_test name exe platform shards)
  set(_env "${platform};TRAMVELO_BINARY_DIR=${PROJECT_BINARY_DIR};TRAMVELO_SOURCE_DIR=${PROJECT_SOURCE_DIR};TRAMVELO_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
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
