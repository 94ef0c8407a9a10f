// The host layer: every call the program makes to the operating system goes through here.
// host_posix.cpp serves Linux and other POSIX hosts, host_windows.cpp Windows; each is built
// only on its own host. Failures come back as C error numbers (ENOENT, EACCES, EISDIR, ...)
// with the same values on both sides, so a status shown after "ios=" reads the same on every
// host. Files are plain descriptors that carry bytes unchanged: no line-end translation, and a
// byte 0x1A is data like any other.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A name as the program stores it, padded with blanks to the length of its text: the name is
// what comes before the trailing blanks.
inline std::string_view without_trailing_blanks(std::string_view name) {
  std::size_t n = name.size();
  while (n > 0 && name[n - 1] == ' ') --n;
  return name.substr(0, n);
}

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Makes standard input and output carry bytes unchanged, and a standard output that nobody
// reads any more a write error, reported, rather than the end of the program.
void prepare_console();

// Makes a write past the host's limit on a file's size (ulimit -f) fail with EFBIG, as a write
// to a full disk fails with ENOSPC, so that it is reported and the temporary file removed; by
// default a POSIX host ends the program there and then (SIGXFSZ), leaving its temporary file.
// Called at the start, for the run and the import alike.
void prepare_file_writes();

// The program's arguments after its own name, in UTF-8: on Windows they are taken from the
// command line the system keeps in UTF-16, so a name in any script arrives whole.
std::vector<std::string> arguments(int argc, char** argv);

// Makes path the working directory, as if the program had been started there; 0 or the error
// number (ENOENT, ENOTDIR, EACCES, ...).
int change_directory(const std::string& path);

// A file name of the program as the host takes it: without its trailing blanks; on POSIX
// hosts every backslash becomes '/', on Windows the backslash is the separator already.
std::string native_name(std::string_view name);

// Whether the name reaches outside the working directory: it holds a directory separator
// (or, on Windows, a colon, which names a drive or a stream).
bool has_separator(std::string_view name);

// Whether something exists under path, symbolic links followed: a link whose target is gone
// names nothing.
bool exists(const std::string& path);
bool is_directory(const std::string& path);

// The names of the working directory's entries; empty when it cannot be listed.
std::vector<std::string> working_directory_names();

// Descriptors. Each call returns 0 or the error number.
int open_read(const std::string& path, int& fd);   // EISDIR for a directory
int open_write(const std::string& path, int& fd);  // created when missing, its content kept
int create_new(const std::string& path, int& fd);  // EEXIST when something has that name
// Created when missing, its content kept; every write goes to its end, after what any other
// program appended meanwhile.
int open_append(const std::string& path, int& fd);
int read(int fd, char* buf, std::size_t size, std::size_t& got);  // got 0 at the end of the file
// Every byte, or an error (a write that takes no byte is EIO). Standard output and error in a
// console window go to it as characters, whatever its code page.
int write(int fd, const char* data, std::size_t size);
// A message or help text to standard output or error, written as the C library's text streams
// would write it: each '\n' as the host's line end ("\r\n" on Windows). 0 or the error number.
int write_text(int fd, std::string_view text);
int truncate(int fd);  // empties the file; the next write starts at its beginning
int close(int fd);
// Whether fd is a file on a disk, which can be opened again by its name and read anew, rather
// than a pipe, a terminal or a device, whose bytes can be read only once.
bool is_disk_file(int fd);

// EACCES when path names a file that may not be written (a read-only file); 0 when it may be
// written or does not exist.
int check_writable(const std::string& path);

// Which file of replace() another program holds open (on Windows, opened without letting others
// delete it: a viewer, a spreadsheet, a virus scanner or indexer reading a new file).
enum class HeldFile { none, from, to };

// Puts the file from in place under the name to in one step, replacing a file of that name. A
// file held open by another program is waited for a second or so (a scanner holds a new file
// for a few milliseconds); EBUSY when one is still held then, held telling which (none when
// the host refused the rename as in use but neither file is seen held).
int replace(const std::string& from, const std::string& to, HeldFile* held = nullptr);
int remove(const std::string& path);

// The file a name stands for, symbolic links followed: path itself when it is no symbolic link,
// else the name the last link of the chain gives (made from the link's own folder when it is
// relative), which need not exist yet. A file changed through a link is changed where it lies,
// so that every link to it sees the change, and its temporary file is made beside it.
std::string link_target(const std::string& path);
// How many names (hard links) the file at path has; 0 when there is none or the host cannot
// tell.
int link_count(const std::string& path);
// Gives the file at onto what the file at of allows and shows beside its content, before onto
// replaces it: on POSIX hosts its permission bits and, where its owner may give it, its group;
// on Windows its attributes (hidden, system, not indexed) and its security descriptor
// (the owner and group where the user may set them). 0 when of does not exist; else 0 or the
// error number.
int keep_permissions(const std::string& of, const std::string& onto);

// Lock files: a file made with exclusive creation beside a file that a command reads, changes
// and writes back, so that two such commands never change it at once. The lock file holds a
// text that says who holds it, and stays open while it is held (on Windows, so that nobody
// deletes it meanwhile).
//
// take_lock makes the lock file path holding text: 0 with fd, EEXIST when a lock file is there
// already, or the error number. release_lock removes it and closes fd.
int take_lock(const std::string& path, std::string_view text, int& fd);
void release_lock(const std::string& path, int fd);
// Reads the lock file at path into text and removes it when left_over(text) says that whoever
// took it has ended, in one step that no other command doing the same at that moment can
// disturb (it never removes a lock file that another has just taken in its place). 0 when
// removed; EBUSY when it is held (left_over said so, or its holder has it open); ENOENT when it
// is gone already; or the error number.
int remove_left_over_lock(const std::string& path, std::string& text, bool (*left_over)(std::string_view text));

// Windows reaches a file whose full path is longer than 259 characters only when long paths
// are turned on (the setting LongPathsEnabled, Windows 10 and later, for a program that declares
// itself aware of them, as tarnex.exe does), or through the path's \\?\ form. POSIX hosts have
// no such limit.
inline constexpr std::size_t kWindowsPathLimit = 259;
// Whether the full path of path is within that limit (always, on POSIX hosts).
bool within_path_limit(const std::string& path);
// path in its \\?\ form (\\?\UNC\server\share\... on a share) when its full path passes the
// limit; else path as it is. For a file made beside one whose own path fits, so that it never
// fails where that file would not.
std::string long_path_form(const std::string& path);

// The text of an error number for messages: the C library's; on Windows, for a path past the
// limit above (ENAMETOOLONG), the limit and the setting that lifts it.
std::string error_text(int err);

long process_id();
// The name of this machine on the network, in UTF-8; empty when the host does not tell it.
std::string machine_name();
// The time path was last written; 0 or the error number.
int modification_time(const std::string& path, std::time_t& t);

// What a file put in place by replace() needs to outlast a power cut or a crash of the system,
// and the temporary files of runs that were killed.
//
// sync forces the file's data to the disk: a rename done after it can never leave the final
// name on data that had not reached the disk. sync_directory forces a directory's entries
// (the renames in it) to the disk; where the host writes renames through itself (Windows), the
// directory cannot be opened or its file system cannot sync it, there is nothing to do and the
// answer is 0. A file system that cannot sync a file (some network shares and virtual
// machines' shared folders) says so with an error of its own: the file is taken as synced,
// there being nothing more the program can do (a crash of the system there can lose what was
// just written). Both return 0 or the error number.
int sync(int fd);
int sync_directory(const std::string& path);
// For tests: every later sync() and sync_directory() fails with the error number err, until it
// is called with 0.
void make_syncs_fail(int err);
// For tests: every later call the host layer makes of that system call fails with the
// system's own error (errno on POSIX hosts, a Windows error code on Windows), until it is
// called with 0, so that what the host layer makes of each error is seen. flush: the sync of
// a file's data (sync()); file_status: the look at a file just opened (open_read(), POSIX).
enum class SystemCall { flush, file_status };
void make_system_call_fail(SystemCall call, unsigned long error);
// The names of the entries of the directory path ("." for the working directory); empty when
// it cannot be listed.
std::vector<std::string> directory_names(const std::string& path);
// Whether a process with that id exists now (one of another user counts).
bool process_runs(long id);

// The local calendar time of t.
std::tm local_time(std::time_t t);

// A block of bytes, all zero, whose pages the host supplies only when they are first touched;
// nullptr when it cannot be had. Given back with release_pages and the same size.
void* zeroed_pages(std::size_t bytes);
void release_pages(void* p, std::size_t bytes);
// Has the pages of bytes [p, p + bytes) of a zeroed_pages block supplied now, all in one go,
// because they are about to be written: cheaper than a fault for each. Only a hint; the bytes
// stay zero.
void prepare_pages(void* p, std::size_t bytes);

// A block of bytes that will be written whole, in large pages where the host gives them (one
// fault for 2 MB instead of 512 faults); nullptr when it cannot be had. Its content is not
// defined. Given back with release_dense_pages and the same size.
void* dense_pages(std::size_t bytes);
void release_dense_pages(void* p, std::size_t bytes);

// The console window. Started from Explorer, a console program gets a window of its own that
// closes the moment the program ends, taking its last messages with it; started from cmd or
// PowerShell, it shares the shell's window, which stays. What the host tells of it: how many
// programs share the window (0 when there is none) and whether standard input and output are
// that window rather than a file or a pipe. POSIX hosts have no such window: 0 and false.
struct ConsoleFacts {
  int programs_attached = 0;
  bool input_is_console = false;
  bool output_is_console = false;
};
ConsoleFacts console_facts();

// Whether the window is the program's alone and closes with it: no other program shares it and
// the program both reads and writes it directly.
inline bool owns_console_window(const ConsoleFacts& f) {
  return f.programs_attached == 1 && f.input_is_console && f.output_is_console;
}

// Whether standard error is a terminal (on Windows a console window): a person watches the
// run, rather than a script that sends standard error to a file or a pipe.
bool standard_error_is_terminal();

// The working directory's full name in UTF-8, as messages show it; empty when the host cannot
// tell it.
std::string working_directory();

}  // namespace host
