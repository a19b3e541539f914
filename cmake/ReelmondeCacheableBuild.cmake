# Makes a second checkout in another folder rebuild from the shared compiler cache (CCACHE_BASEDIR turns
# the paths on compile lines relative; what is left here are the inputs that differ between checkouts).

# qmlcachegen orders some generated declarations by hash, and rcc stamps every file with its modification
# time, which a fresh clone sets to the checkout's moment: a fixed hash seed and a fixed time make both
# outputs the same in every checkout.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
             "${CMAKE_COMMAND} -E env QT_HASH_SEED=0 QT_RCC_SOURCE_DATE_OVERRIDE=1700000000")

# Qt Test defines the test's absolute source and build folders for QFINDTESTDATA on every compile line of
# every target that links it, precompiled headers included. Our tests do not look files up that way; they
# get folders from their own definitions or environment, so the two are the same for every checkout.
get_target_property(qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
list(APPEND qt_test_definitions [[QT_TESTCASE_BUILDDIR="."]] [[QT_TESTCASE_SOURCEDIR="."]])
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${qt_test_definitions}")
