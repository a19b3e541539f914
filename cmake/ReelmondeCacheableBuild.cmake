# Makes a second checkout in another folder rebuild from the shared compiler cache (CCACHE_BASEDIR turns
# the paths on compile lines relative; what is left here are the inputs that differ between checkouts).

# Qt's generators write output that differs between runs and checkouts (hash order, file times): every
# custom command runs under a launcher that makes it the same.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM "${CMAKE_CURRENT_LIST_DIR}/reproducible-generator")

# Qt Test defines the test's absolute source and build folders for QFINDTESTDATA on every compile line of
# every target that links it, precompiled headers included. Our tests do not look files up that way; they
# get folders from their own definitions or environment, so the two are the same for every checkout.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
list(APPEND qt_test_definitions [[QT_TESTCASE_BUILDDIR="."]] [[QT_TESTCASE_SOURCEDIR="."]])
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
