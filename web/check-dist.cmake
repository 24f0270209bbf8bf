# Fails the build when `vite build` made any file besides the four the program embeds, since the page
# would then ask for a file the program cannot serve.
file(GLOB_RECURSE made RELATIVE ${DIST} ${DIST}/*)
list(SORT made)
set(expected assets/index-B7sN49b7.css assets/index-CSvCVSWi.js favicon.ico index.html)
if(NOT made STREQUAL expected)
  message(FATAL_ERROR "The web build made [${made}]; the program embeds exactly [${expected}]. "
                      "Keep the interface in one script and one style sheet (see vite.config.ts).")
endif()
