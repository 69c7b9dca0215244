# In the web build pugixml is the one compiled by scripts/web (see cmake/web.cmake).
include(FindPackageHandleStandardArgs)
get_target_property(PUGIXML_LIBRARY pugixml::pugixml IMPORTED_LOCATION)
find_package_handle_standard_args(pugixml REQUIRED_VARS PUGIXML_LIBRARY)
