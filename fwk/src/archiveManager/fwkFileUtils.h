// File-name and rounding helpers shared by the file handling and the resampling,
// and the replacement of a file by a complete copy written beside it. None of
// them keeps state or logs.
#ifndef FWK_FILE_UTILS_H
#define FWK_FILE_UTILS_H

#include <string>

class fwkString;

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
// The folder part of `path` ("." when it has none), without its last
// separator ("/" stays "/").
std::string File_getFolder(const char* path);

// --- replacing a file the user keeps ------------------------------------------
// A file is replaced by writing its new content into a temporary beside it
// (same folder, so the rename stays on one file system) and renaming that over
// it once complete: at every instant the name holds the whole old or the whole
// new file. Temporaries are named "<target>.tmp<pid>_<n>".

// The file that a replacement of `path` replaces: where a symbolic link at
// `path` leads (the link stays), even when nothing is there yet, else `path`
// itself (a loop of links, too).
std::string File_linkTarget(const char* path);

// Creates a new empty temporary beside `target` (never an existing file) and
// puts its name into `temp`. When `target` is a file, the temporary takes its
// permission bits and, where the user may give them, its owner and group, so
// that the replacement is no more readable than the file was. 0, or the
// errno of the failure.
int File_createTemporary(const char* target, fwkString* temp);

// Makes the existing file `to` a copy of `from` (emptied first): a clone of
// its blocks where the file system offers one, else a copy in the kernel,
// else through a buffer. Nothing is flushed. 0, or the errno of the failure.
int File_copy(const char* from, const char* to);

// Makes the complete file `temp` the file at `target`: flushes `temp` to disk,
// renames it over `target` and flushes the folder, so that the new content
// and the rename both survive a crash or a power cut. 0, or the errno of the
// first failure; `temp` is then left for the caller to remove.
int File_replace(const char* temp, const char* target);
// As File_replace; `replaced` receives a read handle on the file that was at
// `target`, opened before the rename (-1 when there was none or it could not
// be opened, and on failure). Its blocks are given back when that handle is
// closed, which the caller may do where it costs no one a wait.
int File_replaceHolding(const char* temp, const char* target, int* replaced);

// Gives the complete file `temp` the name `target` and the file at `target`
// the name `temp`, in one atomic step: flushes `temp` to disk, exchanges the
// names and flushes the folder. 0, or the errno of the first failure, the
// names then as they were; EINVAL or ENOSYS where the file system cannot
// exchange names.
int File_exchange(const char* temp, const char* target);

// Gives the complete file `temp` the name `target` only while that name is
// free: flushes `temp` to disk, renames it and flushes the folder. 0, or the
// errno of the first failure (EEXIST when `target` exists; both files then
// stay as they were).
int File_moveNew(const char* temp, const char* target);

// A file with no name in the system's temporary folder ($TMPDIR, else
// /tmp), open for reading and writing and readable by the user alone: it
// goes with its last descriptor, so that a process killed midway leaves
// nothing of it. The descriptor, or -1 with errno set.
int File_createNameless();

// Writes the content of the descriptor `from` (from its start to its end)
// over the existing file `target` in place, for a file no copy can be
// renamed over: `target` is opened without truncation, room for the content
// is reserved first, then the content is written, the file cut to its size
// and flushed to disk. The file keeps its inode, its other names, its owner
// and its permission bits. 0, or the errno of the first failure; a failure
// before the first write (no room, no access) leaves `target` as it was, a
// later one (or a kill during the writes) can leave it mixed.
int File_overwrite(int from, const char* target);

// Removes the temporaries beside `target` (beside the file a link there
// leads to) whose process is no longer running (a save or an import killed
// midway); those of running processes stay. The number removed.
int File_removeStaleTemporaries(const char* target);

// Points every descriptor of the process that has the file `path` open at
// the null device: a writer that cannot close the file lets go of it so (its
// later writes are lost). A new descriptor of the file, which keeps it and
// its inode number taken until it is closed; -1 when no descriptor had the
// file open.
int File_detach(const char* path);

#endif
