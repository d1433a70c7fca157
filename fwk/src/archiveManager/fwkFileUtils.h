// File-name and rounding helpers shared by the file handling and the resampling.
// None of them allocates, keeps state or logs.
#ifndef FWK_FILE_UTILS_H
#define FWK_FILE_UTILS_H

// `x` brought to a whole number: positive values to the nearest, an exact half
// going down (2.5 -> 2); negative values truncated toward zero (-2.6 -> -2);
// whole numbers, infinities and NaN unchanged.
double roundEx(double x);

// 1 when `path` can be opened for reading (it is closed again at once), else 0.
int File_exists(const char* path);

// Pointer into `name` just behind its last '.' (the terminator when the name
// ends with the dot); null when there is no '.' or `name` is null. Directory
// separators do not stop the scan.
char* File_getExtension(char* name);
const char* File_getExtension(const char* name);

// Pointer into `path` just behind its last '/' or '\' (the terminator when the
// path ends with one); `path` itself when there is none; null for null.
char* File_getName(char* path);
const char* File_getName(const char* path);

#endif
