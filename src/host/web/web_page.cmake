# The web page (emscripten only): index.html, index.js, index.wasm and
# index.data (the bundled disks), with the page's own script and style, its
# manifest and icons, and the service worker that keeps all of them for
# playing offline, all in KWIZZO_WEB_OUTPUT. The game's waits give control back to the browser through
# Asyncify; its exceptions (the program's exit, the end of a run) are
# emscripten's JavaScript-based ones, which work across those waits.
set(KWIZZO_WEB_OUTPUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the web page is written")
set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/host/web)

# The page checks a bank the player loads as `kwizzo-bank check` does.
set(BANK_DIR ${CMAKE_SOURCE_DIR}/tools/bank)
add_executable(kwizzo_web ${WEB_DIR}/web_main.cpp ${WEB_DIR}/web_bank_check.cpp ${BANK_DIR}/bank_check.cpp
  ${BANK_DIR}/bank_format.cpp ${BANK_DIR}/bank_quiz.cpp ${BANK_DIR}/bank_wording.cpp)
target_include_directories(kwizzo_web PRIVATE ${BANK_DIR})
target_link_libraries(kwizzo_web PRIVATE kwizzo_host_web)
set_target_properties(kwizzo_web PROPERTIES OUTPUT_NAME index SUFFIX .html
  RUNTIME_OUTPUT_DIRECTORY ${KWIZZO_WEB_OUTPUT})
set(WEB_EXPORTS _main,_malloc,_free,_kwizzo_web_key,_kwizzo_web_keys_away,_kwizzo_web_button,_kwizzo_web_visible,_kwizzo_web_set_monitor,_kwizzo_web_set_steady_blink,_kwizzo_web_monitor_colour,_kwizzo_web_restart,_kwizzo_web_sound,_kwizzo_web_bank_size,_kwizzo_web_check_bank)
target_link_options(kwizzo_web PRIVATE
  -fexceptions
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 "SHELL:-sASYNCIFY_IMPORTS=[kwizzo_page_sleep]"
  -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sENVIRONMENT=web
  "SHELL:-sEXPORTED_FUNCTIONS=[${WEB_EXPORTS}]"
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[stringToUTF8,lengthBytesUTF8,UTF8ToString,HEAPU8]"
  -sMINIFY_HTML=0
  "SHELL:--js-library ${WEB_DIR}/web_library.js"
  "SHELL:--pre-js ${WEB_DIR}/web_pre.js"
  "SHELL:--shell-file ${WEB_DIR}/page/shell.html"
  "SHELL:--preload-file ${KWIZZO_BUNDLED_DISKS_BUILT}@/bundled")
file(GLOB_RECURSE WEB_BUNDLED_FILES CONFIGURE_DEPENDS ${KWIZZO_BUNDLED_DISKS_BUILT}/*)
set_property(TARGET kwizzo_web PROPERTY LINK_DEPENDS ${WEB_DIR}/web_library.js ${WEB_DIR}/web_pre.js
  ${WEB_DIR}/page/shell.html ${WEB_BUNDLED_FILES})
configure_file(${WEB_DIR}/page/page.js ${KWIZZO_WEB_OUTPUT}/page.js COPYONLY)
configure_file(${WEB_DIR}/page/screen_painter.js ${KWIZZO_WEB_OUTPUT}/screen_painter.js COPYONLY)
configure_file(${WEB_DIR}/page/page.css ${KWIZZO_WEB_OUTPUT}/page.css COPYONLY)
configure_file(${WEB_DIR}/page/offline.js ${KWIZZO_WEB_OUTPUT}/offline.js COPYONLY)
configure_file(${WEB_DIR}/page/manifest.webmanifest ${KWIZZO_WEB_OUTPUT}/manifest.webmanifest COPYONLY)
# The install's icons, drawn by the native tree's kwizzo-icon.
foreach(size 192 512)
  set(icon ${KWIZZO_NATIVE_TREE}/icons/kwizzo-${size}.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "${icon} is missing: the native tree (make build, with SDL) draws the page's icons")
  endif()
  configure_file(${icon} ${KWIZZO_WEB_OUTPUT}/kwizzo-${size}.png COPYONLY)
endforeach()

# The service worker, last: it carries a hash of every other file of the page.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${KWIZZO_WEB_OUTPUT}/service-worker.js
  COMMAND Python3::Interpreter ${WEB_DIR}/stamp_page.py ${WEB_DIR}/page/service-worker.js ${KWIZZO_WEB_OUTPUT}
  DEPENDS kwizzo_web ${WEB_DIR}/stamp_page.py ${WEB_DIR}/page/service-worker.js
    ${WEB_DIR}/page/page.js ${WEB_DIR}/page/screen_painter.js ${WEB_DIR}/page/page.css ${WEB_DIR}/page/offline.js ${WEB_DIR}/page/manifest.webmanifest
    ${KWIZZO_NATIVE_TREE}/icons/kwizzo-192.png ${KWIZZO_NATIVE_TREE}/icons/kwizzo-512.png
  VERBATIM)
add_custom_target(kwizzo_web_worker ALL DEPENDS ${KWIZZO_WEB_OUTPUT}/service-worker.js)
