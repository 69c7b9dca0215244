# The web build: emscripten 3.1.6 (clang 14, libc++ 13) to WebAssembly and WebGL2.
# scripts/web configures it with emcmake and points POMVALE_WEB_DEPS at the
# libraries it compiled from Debian's sources (FreeType, Box2D, pugixml) and the
# header-only nlohmann-json copied beside them.
set(POMVALE_WEB_DEPS "" CACHE PATH "Prefix holding the libraries compiled for the web")
if(NOT POMVALE_WEB_DEPS)
  message(FATAL_ERROR "The web build needs -DPOMVALE_WEB_DEPS=<prefix>; scripts/web sets it")
endif()

# The engine throws (shader logs, missing fonts); emscripten ignores exceptions by default.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Found here rather than through find_package: emscripten's toolchain re-roots every
# search under its sysroot, and the system's own config files point into /usr/include.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${POMVALE_WEB_DEPS}/include)

function(pomvale_web_library target file include)
  add_library(${target} STATIC IMPORTED)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION ${POMVALE_WEB_DEPS}/lib/${file}
    INTERFACE_INCLUDE_DIRECTORIES ${POMVALE_WEB_DEPS}/${include})
endfunction()
pomvale_web_library(Freetype::Freetype libfreetype.a include/freetype2)
pomvale_web_library(box2d::box2d libbox2d.a include)
pomvale_web_library(pugixml::pugixml libpugixml.a include)
# find_package() of these answers with the targets above.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/web-find)
