# Settings and helper functions shared by every target of the project.

option(REELMONDE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(REELMONDE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

add_compile_definitions(
  QT_NO_CAST_FROM_ASCII
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER
  QT_NO_FOREACH
  QT_NO_KEYWORDS
  QT_MESSAGELOGCONTEXT)
add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# Debug information of GCC builds stays in .dwo files beside the objects, so the many test executables
# that link the same static libraries stay small and link fast. It is compressed, in the objects, the .dwo
# files and what is left in the executables, for the same reason (gdb reads it as it is).
add_compile_options("$<$<AND:$<CONFIG:Debug>,$<CXX_COMPILER_ID:GNU>>:-gsplit-dwarf;-gz>")
add_link_options($<$<AND:$<CONFIG:Debug>,$<CXX_COMPILER_ID:GNU>>:LINKER:--compress-debug-sections=zlib>)

# Relative relocations are packed (DT_RELR: binutils 2.38 and glibc 2.36 on): at every start the loader reads
# a few kilobytes of them instead of the megabytes a large executable carries, which then stay resident.
include(CheckLinkerFlag)
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" REELMONDE_LINKER_PACKS_RELATIVE_RELOCS)
# The test programs link with lld where it is there (reelmonde_add_test_program), which packs none.
check_linker_flag(CXX "-fuse-ld=lld" REELMONDE_LINKER_LLD)
if(REELMONDE_LINKER_PACKS_RELATIVE_RELOCS)
  add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:REELMONDE_LINKS_WITH_LLD>>>:LINKER:-z,pack-relative-relocs>")
endif()

# The fuzz build instruments every library a fuzz target links, so that coverage guides a target through the
# client's readers too and the sanitizers watch them. Clang 14 cannot emit the function type check in a
# coroutine ("Cannot represent a difference across sections"), so the libraries go without that one check.
if(REELMONDE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(REELMONDE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Our own code also warns on shadowed names. Qt's generated sources (QML caches, type registrations) do not
# pass -Wshadow, so the flag is taken off them once the folder has added all of its targets' sources.
set(REELMONDE_OWN_WARNINGS -Wshadow)

function(reelmonde_quiet_generated_sources target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    if(source MATCHES "/\\.rcc/|_qmltyperegistrations\\.cpp$|/qml_source/|_autogen/")
      set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-shadow)
    endif()
  endforeach()
endfunction()

# Static libraries are thin archives: they name the objects beside them instead of holding a second copy.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")

# reelmonde_target_defaults(target [OPTIMISED]): every target of ours takes the shared precompiled Qt headers,
# which keep each compile unit cheap, and the project's own warnings. An OPTIMISED target (one compiled with its
# own optimisation whatever the build type) takes no precompiled header, since GCC ties one to the optimisation
# it was made with.
function(reelmonde_target_defaults target)
  if(NOT "OPTIMISED" IN_LIST ARGN)
    target_precompile_headers(${target} REUSE_FROM reelmonde_precompiled_qt)
  endif()
  target_compile_options(${target} PRIVATE ${REELMONDE_OWN_WARNINGS})
  cmake_language(EVAL CODE "cmake_language(DEFER CALL reelmonde_quiet_generated_sources [[${target}]])")
endfunction()

# reelmonde_add_test(NAME name SOURCES ... [LIBS ...] [LABELS unit|ui|e2e] [TIMEOUT seconds] [WINDOW] [KEYRING]
#                    [ARGS ...] [ENVIRONMENT ...] [DEFINITIONS ...] [DEPENDS ...] [LAUNCHER program])
# One Qt Test case registered with CTest as `name`. The cases of one folder make one test program,
# tests_<folder> (tests_page_profile for tests/page/profile), linked once with every case's LIBS instead of one
# program per case that each carries the whole stack: the program runs the case its first argument names, the
# first .cpp of SOURCES without its extension (tests/support/test_case.h), with ARGS, such as the test functions
# to run. A second test of the same source (other ARGS or ENVIRONMENT) names the source again. DEFINITIONS are
# compile definitions of the case's own source; DEPENDS are targets the program needs built before it runs; a
# LAUNCHER runs the program (with its arguments) in a setting of its own, such as a private network.
# Tests run offscreen unless WINDOW asks for a real display (Xvfb); KEYRING gives the test a Secret Service.
# Tests with real windows each get an X display of their own: on a shared one, a window that another test
# activates takes the keyboard focus (and the window shortcuts) away from a test running beside it.
# Likewise each test that keeps secrets gets a D-Bus session and keyring of its own, so those tests run in
# parallel instead of queueing for one shared store.
# Every wait of the tests takes this factor (tests/support/test_deadline.h), and so do their CTest time-outs:
# scripts/test --stress configures 4 to run the suite beside a CPU load.
set(REELMONDE_TEST_TIME_SCALE 1 CACHE STRING "Whole-number factor on every wait and time-out of the tests")
set(REELMONDE_WINDOW_TEST_LAUNCHER "${PROJECT_SOURCE_DIR}/scripts/lib/display-session")
set(REELMONDE_KEYRING_TEST_LAUNCHER "${PROJECT_SOURCE_DIR}/scripts/lib/private-keyring")

# reelmonde_add_test_program(name sources...): a Qt Test executable with the tests' include paths and warnings,
# whose sources all start with the scaled waits (the tests' shared precompiled header holds them, so they come
# before any QTRY_* is expanded); reelmonde_add_test makes one per folder.
# The programs link with lld, many times faster than GNU ld on executables this size; the client itself keeps
# GNU ld for its packed relocations. The name indexes GCC writes beside split debug information are taken out
# of each program (a third of its size), since gdb reads the names from the .dwo files.
function(reelmonde_add_test_program name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Gui Qt6::Network)
  target_precompile_headers(${name} REUSE_FROM reelmonde_precompiled_test)
  # A test's moc file is included by its source, which leaves the target's own moc unit empty: loading the
  # precompiled header would be all of its cost.
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp"
    TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  target_compile_options(${name} PRIVATE ${REELMONDE_OWN_WARNINGS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/tests")
  if(REELMONDE_LINKER_LLD)
    target_link_options(${name} PRIVATE -fuse-ld=lld)
    set_target_properties(${name} PROPERTIES REELMONDE_LINKS_WITH_LLD ON)
  endif()
  if(CMAKE_BUILD_TYPE STREQUAL "Debug" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_custom_command(TARGET ${name} POST_BUILD VERBATIM
      COMMAND "${CMAKE_OBJCOPY}" --remove-section=.debug_gnu_pubnames --remove-section=.debug_gnu_pubtypes
              "$<TARGET_FILE:${name}>")
  endif()
endfunction()

# The test program of the calling folder, made by its first test.
function(reelmonde_folder_test_program out)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "/" "_" folder "${folder}")
  set(program tests_${folder})
  if(NOT TARGET ${program})
    reelmonde_add_test_program(${program})
    target_link_libraries(${program} PRIVATE reelmonde_test_support)
  endif()
  set(${out} ${program} PARENT_SCOPE)
endfunction()

function(reelmonde_add_test)
  cmake_parse_arguments(T "WINDOW;KEYRING" "NAME;TIMEOUT;LAUNCHER"
                        "SOURCES;LIBS;LABELS;ENVIRONMENT;ARGS;DEFINITIONS;DEPENDS" ${ARGN})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${REELMONDE_TEST_TIME_SCALE}")
  set(case_sources ${T_SOURCES})
  list(FILTER case_sources INCLUDE REGEX "\\.cpp$")
  list(GET case_sources 0 case_source)
  get_filename_component(case "${case_source}" NAME_WE)
  reelmonde_folder_test_program(program)
  target_sources(${program} PRIVATE ${T_SOURCES})
  target_link_libraries(${program} PRIVATE ${T_LIBS})
  if(T_DEFINITIONS)
    set_property(SOURCE "${case_source}" APPEND PROPERTY COMPILE_DEFINITIONS ${T_DEFINITIONS})
  endif()
  if(T_DEPENDS)
    add_dependencies(${program} ${T_DEPENDS})
  endif()
  set(launchers ${T_LAUNCHER})
  if(T_WINDOW)
    list(APPEND launchers ${REELMONDE_WINDOW_TEST_LAUNCHER})
  endif()
  if(T_KEYRING)
    list(APPEND launchers ${REELMONDE_KEYRING_TEST_LAUNCHER})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${launchers} $<TARGET_FILE:${program}> ${case} ${T_ARGS})
  # Qt Test's own watchdog ends a test function after 5 minutes; it stretches with every other wait.
  math(EXPR function_timeout_ms "300000 * ${REELMONDE_TEST_TIME_SCALE}")
  set(env "QT_QUICK_CONTROLS_STYLE=Material" "REELMONDE_TEST_TIME_SCALE=${REELMONDE_TEST_TIME_SCALE}"
          "QTEST_FUNCTION_TIMEOUT=${function_timeout_ms}" ${T_ENVIRONMENT})
  if(NOT T_WINDOW)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}")
endfunction()
