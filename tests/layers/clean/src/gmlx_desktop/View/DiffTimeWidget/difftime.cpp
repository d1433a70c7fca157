#include <qwt_plot_curve.h>
