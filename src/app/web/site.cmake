# Writes the servable web build into OUT: the game's files from GAME and the
# film FILM under names that carry their content's hash, gzipped twins of
# those that compress, files.json naming them, and the pages from PAGES with
# the names and sizes filled in (index.html loads them, sw.js caches them).
# The game's icon ICON (SVG) is drawn at the sizes the web app manifest names.
#   cmake -DOUT=... -DGAME=... -DPAGES=... -DFILM=... -DICON=... -P site.cmake
foreach(var OUT GAME PAGES FILM ICON)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "site.cmake needs -D${var}=...")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT})
# The last build's files go (and those of builds before names had hashes):
# only one build is ever served from here.
file(GLOB old ${OUT}/pomvale.*.js* ${OUT}/pomvale.*.wasm* ${OUT}/pomvale.*.data* ${OUT}/film.*.mp4
     ${OUT}/pomvale.js ${OUT}/pomvale.wasm ${OUT}/pomvale.data)
if(old)
  file(REMOVE ${old})
endif()

find_program(GZIP gzip REQUIRED)
set(manifest "{")
set(substitutions)
foreach(entry "js;${GAME}/pomvale.js;pomvale;.js;gzip"
              "wasm;${GAME}/pomvale.wasm;pomvale;.wasm;gzip"
              "data;${GAME}/pomvale.data;pomvale;.data;gzip"
              "film;${FILM};film;.mp4;as-is")
  list(GET entry 0 key)
  list(GET entry 1 source)
  list(GET entry 2 stem)
  list(GET entry 3 suffix)
  list(GET entry 4 compress)
  file(SHA256 ${source} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  set(name ${stem}.${hash}${suffix})
  file(SIZE ${source} size)
  configure_file(${source} ${OUT}/${name} COPYONLY)
  if(compress STREQUAL "gzip")
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${OUT}/${name} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "gzip failed on ${name}")
    endif()
  endif()
  string(TOUPPER ${key} upper)
  set(POMVALE_${upper} ${name})
  set(POMVALE_${upper}_SIZE ${size})
  if(NOT manifest STREQUAL "{")
    string(APPEND manifest ",")
  endif()
  string(APPEND manifest "\"${key}\":{\"name\":\"${name}\",\"size\":${size}}")
endforeach()
string(APPEND manifest "}")
file(WRITE ${OUT}/files.json "${manifest}\n")
set(POMVALE_FILES "${manifest}")

file(GLOB page_files ${PAGES}/*)
foreach(page ${page_files})
  get_filename_component(name ${page} NAME)
  configure_file(${page} ${OUT}/${name} @ONLY)
endforeach()

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
configure_file(${ICON} ${OUT}/icon.svg COPYONLY)
foreach(size 192 512)
  execute_process(COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} ${ICON} -o ${OUT}/icon-${size}.png
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "rsvg-convert failed on ${ICON}")
  endif()
endforeach()
