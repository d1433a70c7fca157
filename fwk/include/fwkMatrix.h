// placeholder, replaced by the container templates
#ifndef FWK_MATRIX_H
#define FWK_MATRIX_H
#endif
