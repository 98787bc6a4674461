# Helpers that give every target of the project the same flags.
#
# One library per source folder: qx4_library(<name> [DEPS <targets>...] [QT <components>...])
# takes every .cpp of the calling folder (not its sub-folders), so adding a file
# needs no edit here.

set(QX4_WARNINGS -Wall -Wextra)
# Warnings stop the build only where asked (scripts/test): a user's build with
# another compiler version must not fail on a warning that version adds.
if(QX4_WERROR)
  list(APPEND QX4_WARNINGS -Werror -Wno-error=deprecated-declarations)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false -Wrestrict hits inside std::string at -O2 and above.
  list(APPEND QX4_WARNINGS -Wno-restrict)
endif()

if(QX4_SANITIZE OR QX4_FUZZ)
  set(QX4_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined
      -fno-omit-frame-pointer)
  add_compile_options(${QX4_SANITIZER_FLAGS})
  add_link_options(${QX4_SANITIZER_FLAGS})
endif()

if(QX4_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QX4_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
  endif()
  # Everything is instrumented for coverage; only the fuzz executables get the
  # libFuzzer main. The tests link the same objects (the sanitizer runtime has
  # the coverage hooks), so one build serves both.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Whether <target> links <wanted> (an imported target such as Qt6::Widgets),
# directly or through the project's own libraries.
function(qx4_links_to target wanted out)
  set(result FALSE)
  set(pending ${target})
  set(seen "")
  while(pending AND NOT result)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link STREQUAL wanted)
        set(result TRUE)
        break()
      endif()
      # Imported targets other than the wanted one are not walked.
      if(NOT link MATCHES "::")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Precompiled headers (QX4_PCH): the standard library, Qt Widgets, GoogleTest and
# Qt's test helpers, each where the target links it. Parsing these headers was
# most of a source file's compile time. Targets of one or two sources (the fuzz
# targets, small tools) would spend more on the header than they save.
function(qx4_precompile target widgets)
  if(NOT QX4_PCH)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(count LESS 3)
    return()
  endif()
  set(dir "${PROJECT_SOURCE_DIR}/cmake/pch")
  if(widgets)
    set(headers "${dir}/gui.h")
  else()
    set(headers "${dir}/core.h")
  endif()
  foreach(pair IN ITEMS "GTest::gtest|gtest" "GTest::gmock|gmock" "Qt6::Test|qtest")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 library)
    list(GET pair 1 header)
    qx4_links_to(${target} ${library} linked)
    if(linked)
      list(APPEND headers "${dir}/${header}.h")
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# QX4_WINDOW_AND_TEST_FLAGS (e.g. -O0): compile options for the targets that link
# Qt Widgets or GoogleTest, the windows and the tests. scripts/test optimises
# the core libraries for the fuzz targets' speed, but optimising the sanitized
# window and test code took most of the build's time and buys the tests little.
set(QX4_WINDOW_AND_TEST_FLAGS "" CACHE STRING "Compile options for window and test targets")

# QX4_UNITY_SOURCES: the program's, its libraries' and the simulated unit's
# sources are compiled QX4_UNITY_SOURCES_BATCH_SIZE at a time (both builds of
# scripts/test): each source alone spent most of its compile time on the same
# standard and Qt headers and on instantiating the same templates. A source
# whose file-local names clash with another's of its library is compiled on its
# own: cmake/unity_alone.cmake lists them.
option(QX4_UNITY_SOURCES "Compile the program's and the simulated unit's sources several at a time" OFF)
set(QX4_UNITY_SOURCES_BATCH_SIZE 16 CACHE STRING "How many sources QX4_UNITY_SOURCES compiles as one")
include(unity_alone)

function(qx4_unity_sources target)
  get_target_property(type ${target} TYPE)
  if(NOT QX4_UNITY_SOURCES OR type STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  qx4_links_to(${target} GTest::gtest tests)
  if(tests)
    return() # the tests have QX4_UNITY_TESTS
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QX4_UNITY_SOURCES_BATCH_SIZE})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE absolute)
    cmake_path(RELATIVE_PATH absolute BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    if(relative IN_LIST QX4_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

function(qx4_apply_flags target)
  target_compile_options(${target} PRIVATE ${QX4_WARNINGS})
  qx4_unity_sources(${target})
  qx4_links_to(${target} Qt6::Widgets widgets)
  if(QX4_WINDOW_AND_TEST_FLAGS)
    qx4_links_to(${target} GTest::gtest tests)
    if(widgets OR tests)
      target_compile_options(${target} PRIVATE ${QX4_WINDOW_AND_TEST_FLAGS})
    endif()
  endif()
  qx4_precompile(${target} ${widgets})
endfunction()

function(qx4_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    # A folder whose code is still to come: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  qx4_apply_flags(${name})
endfunction()

# How long CTest lets one test executable (or shard) run: the longest took
# about eight minutes on two loaded cores (a cold scripts/test beside other
# builds), so this is only reached by a test that hangs. Executables that take
# longer give their own TIMEOUT.
set(QX4_TEST_TIMEOUT 1200)

# CTest runs a test executable whole, in one process (scripts/run-test-binary),
# so a test that passes only alone or in a fresh process is found; one test
# runs as <executable> --gtest_filter=Suite.Test.
# qx4_add_test_executable(<target> [<test property> <value>]...)
function(qx4_add_test_executable name)
  add_test(NAME ${name} COMMAND "${PROJECT_SOURCE_DIR}/scripts/run-test-binary" $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARGN})
endfunction()

# One test executable per test folder: every .cpp of the folder, linked with the
# given libraries and the shared test main (a QCoreApplication, or with GUI a
# QApplication for tests that open windows).
#
# With QX4_UNITY_TESTS the folder's sources are compiled eight at a time, so
# two sources of one batch must not define the same helper name; ALONE <files>
# names sources that are compiled on their own instead (helpers of the same name
# as another source's, or shared test headers that clash).
#
# SHARDS <n> splits a long-running executable into n CTest entries, <name>.1 ..
# <name>.n, each running every n-th of its tests (GoogleTest's sharding), so a
# machine with several cores runs them side by side; each entry is still one
# process over a fixed share of the tests.
#
# TIMEOUT <seconds>: CTest stops the executable (each shard) after this long,
# so that a test that hangs fails the run instead of holding it;
# QX4_TEST_TIMEOUT unless given.
function(qx4_test_folder name)
  cmake_parse_arguments(ARG "GUI" "SHARDS;TIMEOUT" "DEPS;ALONE" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${QX4_TEST_TIMEOUT})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(QX4_UNITY_TESTS)
    # Eight test sources compiled as one: each source alone spent most of its
    # time on the same GoogleTest and Qt templates.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    if(ARG_ALONE)
      set_source_files_properties(${ARG_ALONE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endif()
  if(ARG_GUI)
    set(test_main qx4_gui_test_support)
  else()
    set(test_main qx4_test_support)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${test_main} GTest::gtest GTest::gmock)
  qx4_apply_flags(${name})
  if(QX4_FUZZ)
    # The tests run the libraries' instrumented code; their own sources need no
    # coverage hooks, which cost a fifth of a test source's compile time.
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  # Window tests take longest: CTest starts them first on a fresh build, the
  # longest (the most shards) before the others.
  if(ARG_GUI)
    set(cost 100)
  else()
    set(cost 10)
  endif()
  qx4_add_test_shards(${name} "${ARG_SHARDS}" ${ARG_TIMEOUT} ${cost})
endfunction()

# The CTest entries of a test executable: one, or with <shards> of 2 or more
# <name>.1 .. <name>.<shards>, each running every n-th of its tests
# (GoogleTest's sharding) in one process. <cost> orders them: CTest starts the
# costliest first, a sharded executable's entries before the others.
function(qx4_add_test_shards name shards timeout cost)
  if(NOT shards OR shards LESS 2)
    qx4_add_test_executable(${name} TIMEOUT ${timeout} COST ${cost})
    return()
  endif()
  math(EXPR cost "${cost} * ${shards}")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    add_test(NAME ${name}.${number} COMMAND "${PROJECT_SOURCE_DIR}/scripts/run-test-binary" $<TARGET_FILE:${name}>)
    set_tests_properties(${name}.${number} PROPERTIES TIMEOUT ${timeout} COST ${cost}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# A libFuzzer target: qx4_fuzz_target(<name> <source> DEPS <libs>...)
function(qx4_fuzz_target name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  qx4_apply_flags(${name})
  add_dependencies(fuzz_all ${name})
  set_property(GLOBAL APPEND PROPERTY QX4_FUZZ_TARGETS ${name})
endfunction()
