// The one place where the program registers the plug-in factories of its
// gadget families (plots, map, instruments, video, track). Their libraries are
// static: a registration by static initialiser would be dropped by the
// linker, so each family exposes a function and this calls them all.
#ifndef GMLX_GADGET_FAMILIES_H
#define GMLX_GADGET_FAMILIES_H

// Registers every gadget family's plug-ins with GadgetPlugins; call once,
// before the first layout manager is made.
void registerGadgetFamilies();

#endif
