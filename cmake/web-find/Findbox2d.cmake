# In the web build Box2D is the one compiled by scripts/web (see cmake/web.cmake).
include(FindPackageHandleStandardArgs)
get_target_property(BOX2D_LIBRARY box2d::box2d IMPORTED_LOCATION)
find_package_handle_standard_args(box2d REQUIRED_VARS BOX2D_LIBRARY)
