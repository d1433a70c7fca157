#include "View/GadgetFamilies.h"

#include "View/VideoWidget/VideoGadgets.h"

// One include and one call per gadget family, in menu order.

void registerGadgetFamilies()
{
    registerVideoGadgets();
}
