# Helpers shared by src/, tests/ and bench/.

set(VORPIX_PCH_HEADERS
  <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
  <QtCore/QObject> <QtCore/QVariant> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile>
  <QtCore/QFileInfo> <QtCore/QTimer> <QtCore/QPointer> <QtCore/QJsonObject>
  <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QLoggingCategory> <QtCore/QSettings>
  <QtGui/QImage> <QtGui/QPixmap> <QtGui/QPainter> <QtGui/QColor> <QtGui/QKeySequence>
  <QtWidgets/QWidget> <QtWidgets/QApplication>
  <functional> <memory> <optional>)

# How many times longer the programs of this build take than those of a plain build:
# the tests' limits grow alike (their own waits also count the machine's load, see
# test::scaledMs).
set(VORPIX_TEST_TIME_SCALE 1)
if(VORPIX_SANITIZE)
  set(VORPIX_TEST_TIME_SCALE 3)
endif()

# vorpix_test_code(target): tests and benchmarks are compiled without debug information
# unless VORPIX_TEST_DEBUG_INFO asks for it. A cold build (as CI does) spends about a
# third of the tests' compile time writing debug information nobody reads there, and
# the test objects and precompiled headers take a third more disk with it. The library
# itself keeps it, for crash reports and the debugger.
function(vorpix_test_code target)
  if(NOT VORPIX_TEST_DEBUG_INFO)
    target_compile_options(${target} PRIVATE -g0)
    # The library's own debug information would otherwise be copied into every test
    # executable it is linked into: 120 MB each, 32 GB for the suite.
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -Wl,--strip-debug)
    endif()
  endif()
endfunction()

# vorpix_use_test_pch(target): one precompiled header per test folder. Qt Test bakes the
# target's source and build folders into its compile definitions, so a header
# precompiled in one folder cannot serve the tests of another.
function(vorpix_use_test_pch target)
  if(NOT VORPIX_USE_PCH)
    return()
  endif()
  get_filename_component(_dir "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  set(_pch "vorpix_test_pch_${_dir}")
  if(NOT TARGET ${_pch})
    add_library(${_pch} OBJECT "${PROJECT_SOURCE_DIR}/tests/common/pch.cpp")
    target_link_libraries(${_pch} PRIVATE vorpix_core vorpix_testsupport Qt6::Test)
    target_precompile_headers(${_pch} PRIVATE ${VORPIX_PCH_HEADERS} <QtTest/QTest> <QtTest/QSignalSpy>)
    vorpix_test_code(${_pch})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_pch})
  # A test includes its own moc output, so the file automoc adds holds nothing; loading
  # the precompiled header for it cost seconds per test.
  set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# vorpix_add_test(NAME <name> SOURCES <files...> [LIBS <libs...>] [LABELS <labels...>]
#                 [X11] [X11_ARGS <args to x11-session.sh>] [A11Y] [PULSE] [TIMEOUT <s>])
# One Qt Test binary registered with ctest. Every run of a test has its own fresh HOME
# and XDG folders under the build tree, so nothing touches the real user's data and no
# run sees another's. Tests marked X11 run inside a private Xvfb session; all others
# use the offscreen platform. Tests marked PULSE run beside a private PulseAudio daemon
# (scripts/pulse-session.sh). Tests marked A11Y (with X11) also get a private session
# bus and accessibility bus (scripts/a11y-session.sh), on which the programs they start
# expose their controls.
function(vorpix_add_test)
  cmake_parse_arguments(T "X11;PULSE;A11Y" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;X11_ARGS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE vorpix_core vorpix_testsupport Qt6::Test ${T_LIBS})
  vorpix_test_code(${T_NAME})
  vorpix_use_test_pch(${T_NAME})
  # Each run gets a fresh home and socket folder of its own (scripts/test-env.sh).
  set(wrap ${CMAKE_SOURCE_DIR}/scripts/test-env.sh "${CMAKE_BINARY_DIR}/test-homes/${T_NAME}" --)
  set(env
    # The session's language decides a fresh configuration's: every test starts in
    # the program's own (Chinese), whatever the machine's locale.
    "LANG=C.UTF-8" "LANGUAGE=" "LC_ALL=" "LC_MESSAGES="
    "QT_LOGGING_RULES=qt.qpa.*=false")
  set(labels ${T_LABELS})
  if(T_X11 AND T_A11Y)
    list(APPEND labels x11 a11y)
    add_test(NAME ${T_NAME}
      COMMAND ${wrap} ${CMAKE_SOURCE_DIR}/scripts/x11-session.sh ${T_X11_ARGS} --
              ${CMAKE_SOURCE_DIR}/scripts/a11y-session.sh -- $<TARGET_FILE:${T_NAME}>)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  elseif(T_X11 AND T_PULSE)
    # A desktop with its own sound daemon (programs that record and play sound).
    list(APPEND labels x11 pulse)
    add_test(NAME ${T_NAME}
      COMMAND ${wrap} ${CMAKE_SOURCE_DIR}/scripts/x11-session.sh ${T_X11_ARGS} --
              ${CMAKE_SOURCE_DIR}/scripts/pulse-session.sh -- $<TARGET_FILE:${T_NAME}>)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  elseif(T_X11)
    list(APPEND labels x11)
    add_test(NAME ${T_NAME}
      COMMAND ${wrap} ${CMAKE_SOURCE_DIR}/scripts/x11-session.sh ${T_X11_ARGS} -- $<TARGET_FILE:${T_NAME}>)
    list(APPEND env "QT_QPA_PLATFORM=xcb")
  elseif(T_PULSE)
    list(APPEND labels pulse)
    add_test(NAME ${T_NAME}
      COMMAND ${wrap} ${CMAKE_SOURCE_DIR}/scripts/pulse-session.sh -- $<TARGET_FILE:${T_NAME}>)
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "VORPIX_PLATFORM=fake")
  else()
    add_test(NAME ${T_NAME} COMMAND ${wrap} $<TARGET_FILE:${T_NAME}>)
    # No desktop: the platform seams use their in-process stand-ins.
    list(APPEND env "QT_QPA_PLATFORM=offscreen" "VORPIX_PLATFORM=fake")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The instrumented programs run a few times slower than the plain ones: the test's
  # limit, Qt Test's watchdog and the limits of the test's own waits
  # (VORPIX_TEST_TIME_SCALE, read by test::scaledMs) grow alike.
  set(scale ${VORPIX_TEST_TIME_SCALE})
  math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${scale}")
  # Qt Test's own watchdog (five minutes by default) must not end a test before the
  # limit set here does.
  math(EXPR function_ms "${T_TIMEOUT} * 1000")
  list(APPEND env "QTEST_FUNCTION_TIMEOUT=${function_ms}" "VORPIX_TEST_TIME_SCALE=${scale}")
  # A binary in which some function skipped and none failed shows as "Skipped", not
  # "Passed"; scripts/test.sh lists the skipped functions at the end of the run. Only
  # Qt Test's closing totals count (with no failure), so a skip never hides a failure.
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "${env}"
    LABELS "${labels}"
    SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped"
    TIMEOUT ${T_TIMEOUT})
endfunction()
