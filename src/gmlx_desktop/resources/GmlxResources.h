// Paths of the compiled-in resources (the bundle `gmlx_desktop`) that code
// names in more than one place.
#ifndef GMLX_RESOURCES_H
#define GMLX_RESOURCES_H

namespace GmlxResources {

// The proportional font of the spin boxes.
constexpr const char* kProportionalFont = ":/res/DejaVuSansCondensed.ttf";
// The application font.
constexpr const char* kApplicationFont = ":res/soho-gothic-pro-regular.ttf";
constexpr const char* kMonospaceFont = ":res/saxmono.ttf";
constexpr const char* kCalibriFont = ":res/Calibri.ttf";

} // namespace GmlxResources

#endif
