# Writes the build facts of the About page into a C++ source (OUT): the build's date
# and time with its UTC offset, the compiler, the source revision and whether the tree
# had uncommitted changes, and the pinned versions of outside components (passed in
# as -D values). Run at every build; the file is rewritten only when the revision or
# its changes differ from the last run (or a passed value changed), so an unchanged
# tree neither recompiles nor relinks, and the date is that of the first build of this
# state. SOURCE_DATE_EPOCH, when set, fixes the date (reproducible builds).
#
#   cmake -DOUT=<file> -DSOURCE_DIR=<tree> -DCOMPILER=<text> -DZXING=<v> -DGIFSKI=<v>
#         -DTESSERACT=<v> -DLEPTONICA=<v> -DLUCIDE=<v> -P BuildInfo.cmake

set(commit "")
set(dirty "false")
find_program(_git git)
if(_git)
  execute_process(COMMAND "${_git}" rev-parse --verify HEAD WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE _head RESULT_VARIABLE _rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(_rc EQUAL 0 AND _head MATCHES "^[0-9a-f]+$")
    string(SUBSTRING "${_head}" 0 7 commit)
    execute_process(COMMAND "${_git}" status --porcelain --untracked-files=no WORKING_DIRECTORY "${SOURCE_DIR}"
                    OUTPUT_VARIABLE _changes RESULT_VARIABLE _rc2 ERROR_QUIET)
    if(_rc2 EQUAL 0 AND NOT _changes STREQUAL "")
      set(dirty "true")
    endif()
  endif()
endif()

set(state "${commit}|${dirty}|${COMPILER}|${ZXING}|${GIFSKI}|${TESSERACT}|${LEPTONICA}|${LUCIDE}")
if(EXISTS "${OUT}")
  file(STRINGS "${OUT}" _stamp LIMIT_COUNT 1 REGEX "^// state: ")
  if(_stamp STREQUAL "// state: ${state}")
    return()
  endif()
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND date -d "@$ENV{SOURCE_DATE_EPOCH}" "+%Y-%m-%d %H:%M %z"
                  OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
  execute_process(COMMAND date "+%Y-%m-%d %H:%M %z" OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

file(WRITE "${OUT}.tmp" "// state: ${state}
// Written by cmake/BuildInfo.cmake at build time; not edited by hand.
#include \"update/buildinfo.h\"

namespace vorpix::buildinfo {

QString buildDate() { return QStringLiteral(\"${date}\"); }
QString compiler() { return QStringLiteral(\"${COMPILER}\"); }
QString commit() { return QStringLiteral(\"${commit}\"); }
bool commitDirty() { return ${dirty}; }
QString depZxing() { return QStringLiteral(\"${ZXING}\"); }
QString depGifski() { return QStringLiteral(\"${GIFSKI}\"); }
QString depTesseract() { return QStringLiteral(\"${TESSERACT}\"); }
QString depLeptonica() { return QStringLiteral(\"${LEPTONICA}\"); }
QString depLucide() { return QStringLiteral(\"${LUCIDE}\"); }

} // namespace vorpix::buildinfo
")
file(RENAME "${OUT}.tmp" "${OUT}")
