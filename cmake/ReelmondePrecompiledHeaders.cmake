# Two precompiled headers for the whole tree, each built once and reused by every target of its kind: the Qt
# core headers for the libraries and programs, and those plus the tests' scaled waits for the test programs.
# One per target would cost a quarter of a gigabyte each and tie every target's compiler cache to its own.
#
# GCC takes a precompiled header only where the macros it depends on are defined the same way, so each one is
# built with what its users all define: the test programs all link Qt Test with Qt GUI and Qt Network
# (reelmonde_add_test_program), whose presence decides what <QTest> declares.

add_library(reelmonde_precompiled_qt STATIC "${CMAKE_CURRENT_LIST_DIR}/precompiled/anchor.cpp")
target_link_libraries(reelmonde_precompiled_qt PRIVATE Qt6::Core)
target_precompile_headers(reelmonde_precompiled_qt PRIVATE <QtCore/QtCore>)

add_library(reelmonde_precompiled_test STATIC "${CMAKE_CURRENT_LIST_DIR}/precompiled/anchor.cpp")
target_link_libraries(reelmonde_precompiled_test PRIVATE Qt6::Core Qt6::Gui Qt6::Network Qt6::Test)
# Named from the include path, not by its absolute path: the generated header's text is part of every test
# unit's cache key, and an absolute path would tie them all to one checkout.
target_include_directories(reelmonde_precompiled_test PRIVATE "${PROJECT_SOURCE_DIR}/tests")
target_precompile_headers(reelmonde_precompiled_test PRIVATE <QtCore/QtCore> <support/test_deadline.h>
                          <support/test_case.h>)
