// placeholder, replaced by the container templates
#ifndef FWK_LIST_H
#define FWK_LIST_H
#endif
