# One subsystem folder gives two static libraries: its logic (`name`, QtCore at
# most) from the .cpp files of the folder, and its windows (`name_ui`, Qt
# Widgets) from the .cpp files of its `ui/` subfolder. Tests are the files
# ending in _test.cpp: the logic tests run plainly, the window tests off screen.
# Each subsystem's tests carry its folder name as their ctest label.
# Files ending in _fuzz.cpp define LLVMFuzzerTestOneInput and are built as
# corpus replayers that run in CI on testdata/fuzz/<name>/ (linked to
# FUZZ_LIBS as well); with ZV_FUZZ they are libFuzzer programs instead
# (scripts/fuzz.sh).
# A subsystem whose logic is split into sub-folders lists them under SUBDIRS;
# their files join the same logic library, tests and fuzzers.
#
#   zv_subsystem(terrain SUBDIRS formats extract
#     DEPENDS core geodesy UI_DEPENDS core_ui LIBS CURL::libcurl)

function(zv_subsystem name)
  cmake_parse_arguments(ZV "" "" "SUBDIRS;DEPENDS;UI_DEPENDS;LIBS;UI_LIBS;TEST_LIBS;FUZZ_LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  set(logic_dirs ${dir})
  foreach(sub ${ZV_SUBDIRS})
    list(APPEND logic_dirs ${dir}/${sub})
  endforeach()
  list(TRANSFORM logic_dirs APPEND /*.cpp OUTPUT_VARIABLE logic_globs)
  list(TRANSFORM logic_dirs APPEND /*_test.cpp OUTPUT_VARIABLE test_globs)
  list(TRANSFORM logic_dirs APPEND /*_fuzz.cpp OUTPUT_VARIABLE fuzz_globs)
  file(GLOB logic_src CONFIGURE_DEPENDS ${logic_globs})
  list(FILTER logic_src EXCLUDE REGEX "_(test|fuzz)\\.cpp$")
  file(GLOB logic_tests CONFIGURE_DEPENDS ${test_globs})
  file(GLOB fuzzers CONFIGURE_DEPENDS ${fuzz_globs})
  file(GLOB ui_src CONFIGURE_DEPENDS ${dir}/ui/*.cpp)
  list(FILTER ui_src EXCLUDE REGEX "_test\\.cpp$")
  file(GLOB ui_tests CONFIGURE_DEPENDS ${dir}/ui/*_test.cpp)

  if(NOT logic_src)
    set(logic_src ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${logic_src})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Qt6::Core ${ZV_DEPENDS} ${ZV_LIBS})
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS)

  if(ui_src)
    add_library(${name}_ui STATIC ${ui_src})
    target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${ZV_UI_DEPENDS} ${ZV_UI_LIBS})
  endif()

  if(logic_tests)
    add_executable(${name}_tests ${logic_tests})
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_tests PRIVATE ${name} testsupport GTest::gtest GTest::gmock ${ZV_TEST_LIBS})
    target_compile_definitions(${name}_tests PRIVATE
      ZV_TESTDATA_DIR="${dir}/testdata" ZV_SHARED_DIR="${ZV_SHARED_DIR}")
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${name})
  endif()
  if(ui_tests)
    add_executable(${name}_ui_tests ${ui_tests})
    set_target_properties(${name}_ui_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name}_ui_tests PRIVATE ${name}_ui testsupport_ui GTest::gtest GTest::gmock ${ZV_TEST_LIBS})
    target_compile_definitions(${name}_ui_tests PRIVATE
      ZV_TESTDATA_DIR="${dir}/testdata" ZV_SHARED_DIR="${ZV_SHARED_DIR}")
    gtest_discover_tests(${name}_ui_tests DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${name})
  endif()
  foreach(fz ${fuzzers})
    get_filename_component(fzname ${fz} NAME_WE)
    add_executable(${fzname} ${fz})
    set_target_properties(${fzname} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    if(ZV_FUZZ)
      target_link_libraries(${fzname} PRIVATE ${name} ${ZV_FUZZ_LIBS})
      target_link_options(${fzname} PRIVATE -fsanitize=fuzzer)
    else()
      target_link_libraries(${fzname} PRIVATE ${name} fuzzreplay ${ZV_FUZZ_LIBS})
    endif()
    set(corpus ${dir}/testdata/fuzz/${fzname})
    add_test(NAME ${fzname}_replay COMMAND ${fzname} ${corpus})
    set_tests_properties(${fzname}_replay PROPERTIES LABELS ${name}
      ENVIRONMENT "ZV_SHARED_DIR=${ZV_SHARED_DIR};QT_QPA_PLATFORM=offscreen")
  endforeach()
endfunction()

# A hot loop built twice from the same code: `plain` with the options given,
# `wide` with the same options and AVX2 on x86 processors, the code choosing
# one at run time by the processor (elsewhere both are plain). Call it from
# the subsystem's own CMakeLists.txt: source properties are per folder.
#
#   zv_plain_and_wide(effectrows.cpp effectrows_wide.cpp -O3)
function(zv_plain_and_wide plain wide)
  set(options ${ARGN})
  set_source_files_properties(${plain} PROPERTIES COMPILE_OPTIONS "${options}")
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    list(APPEND options -mavx2)
  endif()
  set_source_files_properties(${wide} PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()
