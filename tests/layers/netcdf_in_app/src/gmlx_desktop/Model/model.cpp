#include "netcdf.h"
