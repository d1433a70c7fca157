// placeholder, replaced by the container templates
#ifndef FWK_ARRAY_H
#define FWK_ARRAY_H
#endif
