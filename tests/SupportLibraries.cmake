# The test support and fake-peer libraries, shared by the tests and the
# benchmarks: included from tests/CMakeLists.txt, and from bench/ when the
# tests are not built. Paths are taken from this file's own folder, so it
# may be included from anywhere.
include_guard(GLOBAL)
set(_trv_tests_dir ${CMAKE_CURRENT_LIST_DIR})
find_package(GTest REQUIRED)

# Qt's test library hands its users the absolute build and source folders
# as defines (for QFINDTESTDATA and QTEST_MAIN, which these GoogleTest
# programs do not use); they would make every test object of one clone
# differ from another clone's for the compiler cache.
get_target_property(_qtest_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _qtest_defs EXCLUDE REGEX "^QT_TESTCASE_")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_qtest_defs}")

# Shared test support: temporary folders and databases, scripted prompts,
# log capture, waiting on the event loop. The fixtures that need a higher
# library (the editor harness, the project database) are header-only, so
# this library needs only the platform.
file(GLOB _support CONFIGURE_DEPENDS ${_trv_tests_dir}/support/*.cpp ${_trv_tests_dir}/support/*.h)
list(FILTER _support EXCLUDE REGEX "/support/(TestMain|MakeTemplates)\\.cpp$")
add_library(tramvelo_testsupport STATIC ${_support})
target_include_directories(tramvelo_testsupport PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
# Qt's print support is here for the member list's screenshots, which show
# its printed list in Qt's print preview: every test and benchmark program
# then compiles with the same Qt modules, as the shared precompiled header
# (tramvelo_test_pch) needs.
target_link_libraries(tramvelo_testsupport PUBLIC tramvelo_platform Qt6::Test Qt6::PrintSupport GTest::gtest GTest::gmock)
target_compile_definitions(tramvelo_testsupport PRIVATE TRAMVELO_SOURCE_TREE="${PROJECT_SOURCE_DIR}")

# The project template every test program copies its project databases
# from, made once by the build (TempDatabase finds it through
# TRAMVELO_BINARY_DIR) instead of once by every test program. Programs that
# copy it depend on tramvelo_test_templates, so that building one of them
# brings the template up to date with the schema code.
add_executable(make_test_templates ${_trv_tests_dir}/support/MakeTemplates.cpp)
target_link_libraries(make_test_templates PRIVATE tramvelo_data tramvelo_testsupport Qt6::Widgets)
set_target_properties(make_test_templates PROPERTIES AUTOMOC OFF)
set(TRAMVELO_TEST_TEMPLATES ${PROJECT_BINARY_DIR}/test-templates)
add_custom_command(OUTPUT ${TRAMVELO_TEST_TEMPLATES}/project-v15.fdb
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:make_test_templates> ${TRAMVELO_TEST_TEMPLATES}
  DEPENDS make_test_templates
  COMMENT "Making the tests' project template")
add_custom_target(tramvelo_test_templates ALL DEPENDS ${TRAMVELO_TEST_TEMPLATES}/project-v15.fdb)

# The engine the tests attach through: the installed one, read through a
# folder of its own ("<build>/test-firebird", the engine's root through
# FIREBIRD, which ctest sets) whose firebird.conf adds what suits databases
# that live for one test case. Every case starts its own database and ends
# it; in the engine's default policy each start also starts a thread to
# collect garbage, and each end stops it (a thread and its memory, some
# tenth of a project case's CPU). Readers collect it instead
# ("cooperative"), as the engine's classic servers do. Without the installed root (another layout) the tests run on
# the engine's own settings. The whole program runs on the engine's own
# settings, as it ships: in the whole-program tests (tests/program,
# registered SHIPPED) and in the program the start and end tests start
# (tests/shell/start/ProgramProcess.h), which leave FIREBIRD out.
set(TRAMVELO_TEST_FIREBIRD "")
file(GLOB _fb_roots /usr/lib/*/firebird/3.0 /usr/lib/firebird/3.0 /opt/firebird)
foreach(_root ${_fb_roots})
  if(EXISTS ${_root}/plugins AND EXISTS ${_root}/firebird.conf AND NOT TRAMVELO_TEST_FIREBIRD)
    set(_test_root ${PROJECT_BINARY_DIR}/test-firebird)
    file(REMOVE_RECURSE ${_test_root})
    file(MAKE_DIRECTORY ${_test_root})
    file(GLOB _entries RELATIVE ${_root} ${_root}/*)
    foreach(_e ${_entries})
      if(NOT _e STREQUAL "firebird.conf")
        file(CREATE_LINK ${_root}/${_e} ${_test_root}/${_e} SYMBOLIC)
      endif()
    endforeach()
    file(READ ${_root}/firebird.conf _conf)
    string(REGEX REPLACE "(^|\n)[ \t]*GCPolicy[ \t]*=[^\n]*" "\\1" _conf "${_conf}")
    file(WRITE ${_test_root}/firebird.conf "${_conf}\n# The tests' own (tests/SupportLibraries.cmake).\nGCPolicy = cooperative\n")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_root}/firebird.conf)
    set(TRAMVELO_TEST_FIREBIRD ${_test_root})
  endif()
endforeach()

# The engine's search for the Unicode library answered at once in the test
# programs (support/preload/UnicodeLibrarySearch.cpp, preloaded by ctest):
# it needs the installed library's version. Not in the whole program's runs
# (above): those run without the preload, as the program ships.
set(TRAMVELO_TEST_PRELOAD "")
file(GLOB _icu_libs /usr/lib/*/libicuuc.so.* /usr/lib/libicuuc.so.*)
foreach(_lib ${_icu_libs})
  get_filename_component(_name ${_lib} NAME)
  if(_name MATCHES "^libicuuc\\.so\\.([0-9]+)$" AND NOT TRAMVELO_TEST_PRELOAD)
    add_library(tramvelo_test_preload SHARED ${_trv_tests_dir}/support/preload/UnicodeLibrarySearch.cpp)
    target_compile_definitions(tramvelo_test_preload PRIVATE TRAMVELO_ICU_SUFFIX=".so.${CMAKE_MATCH_1}")
    target_link_libraries(tramvelo_test_preload PRIVATE ${CMAKE_DL_LIBS})
    set_target_properties(tramvelo_test_preload PROPERTIES AUTOMOC OFF
      LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests OUTPUT_NAME tramvelo_test_preload)
    set(TRAMVELO_TEST_PRELOAD ${PROJECT_BINARY_DIR}/tests/${CMAKE_SHARED_LIBRARY_PREFIX}tramvelo_test_preload${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
endforeach()

# main() of every test executable: a QApplication and a private base folder.
add_library(tramvelo_testmain OBJECT ${_trv_tests_dir}/support/TestMain.cpp)
target_link_libraries(tramvelo_testmain PUBLIC Qt6::Widgets GTest::gtest tramvelo_testsupport)
tramvelo_test_pch(tramvelo_testmain)

# Loopback fakes of outside peers, usable by every test folder. They fake
# peers on the wire and link only the platform, so a test links no library
# above its own folder's (a layering slip then fails to link).
file(GLOB_RECURSE _fakes CONFIGURE_DEPENDS ${_trv_tests_dir}/fakes/*.cpp ${_trv_tests_dir}/fakes/*.h)
list(FILTER _fakes EXCLUDE REGEX "/fakes/tools/")
if(_fakes)
  add_library(tramvelo_fakes STATIC ${_fakes})
else()
  add_library(tramvelo_fakes STATIC ${PROJECT_SOURCE_DIR}/src/platform/empty.cpp)
endif()
target_include_directories(tramvelo_fakes PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tramvelo_fakes PUBLIC tramvelo_platform tramvelo_testsupport)
# Both read the program's outside headers through its precompiled one.
if(TRAMVELO_PCH)
  target_precompile_headers(tramvelo_testsupport REUSE_FROM tramvelo_platform)
  target_precompile_headers(tramvelo_fakes REUSE_FROM tramvelo_platform)
endif()
# Command-line tools built on the fakes (one .cpp each).
file(GLOB _tools CONFIGURE_DEPENDS ${_trv_tests_dir}/fakes/tools/*.cpp)
foreach(_t ${_tools})
  get_filename_component(_n ${_t} NAME_WE)
  add_executable(${_n} ${_t})
  target_link_libraries(${_n} PRIVATE tramvelo_fakes)
  set_target_properties(${_n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endforeach()

