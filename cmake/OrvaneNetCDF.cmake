# The netCDF library as one target, Orvane::netcdf, found once for the whole
# build. The archive model links it privately; tests and benchmarks that
# compare against raw netCDF calls link it themselves.
include_guard(GLOBAL)

if(NOT TARGET Orvane::netcdf)
  add_library(Orvane::netcdf INTERFACE IMPORTED GLOBAL)
  find_package(netCDF CONFIG QUIET)
  if(TARGET netCDF::netcdf)
    target_link_libraries(Orvane::netcdf INTERFACE netCDF::netcdf)
  else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(NETCDF REQUIRED IMPORTED_TARGET GLOBAL netcdf)
    target_link_libraries(Orvane::netcdf INTERFACE PkgConfig::NETCDF)
  endif()
endif()
