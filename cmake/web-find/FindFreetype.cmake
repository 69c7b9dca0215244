# In the web build FreeType is the one compiled by scripts/web (see cmake/web.cmake).
include(FindPackageHandleStandardArgs)
get_target_property(FREETYPE_LIBRARY Freetype::Freetype IMPORTED_LOCATION)
get_target_property(FREETYPE_INCLUDE_DIRS Freetype::Freetype INTERFACE_INCLUDE_DIRECTORIES)
find_package_handle_standard_args(Freetype REQUIRED_VARS FREETYPE_LIBRARY FREETYPE_INCLUDE_DIRS)
