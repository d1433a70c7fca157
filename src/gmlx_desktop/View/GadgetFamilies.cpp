#include "View/GadgetFamilies.h"

// One include and one call per gadget family, in menu order.

void registerGadgetFamilies()
{
}
