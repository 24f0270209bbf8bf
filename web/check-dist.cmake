# Fails the build when `vite build` made any file besides the four the program embeds, since the page
# would then ask for a file the program cannot serve.
file(GLOB_RECURSE made RELATIVE ${DIST} ${DIST}/*)
list(SORT made)
set(expected assets/index-B7sN49b7.css assets/index-CSvCVSWi.js favicon.ico index.html)
if(NOT made STREQUAL expected)
  message(FATAL_ERROR "The web build made [${made}]; the program embeds exactly [${expected}]. "
                      "Keep the interface in one script and one style sheet (see vite.config.ts).")
endif()

# The page must link to the maker's site that the core opens (both from BRINVEX_MAKER_SITE); a page
# built without the setting would carry another address.
file(READ ${DIST}/assets/index-CSvCVSWi.js script)
string(FIND "${script}" "${MAKER_SITE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "The web build does not carry the maker's site ${MAKER_SITE}: "
                      "build it with BRINVEX_MAKER_SITE set, as the CMake build does.")
endif()
