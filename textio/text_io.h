// text_io: text channels over C streams: the channel record, the three standard
// channels, and the character, string and line operations with their column,
// line and page bookkeeping. A line ends with LF, a page with FF; every other
// byte, CR included, passes unchanged.
#ifndef OSTRAND_TEXTIO_TEXT_IO_H_
#define OSTRAND_TEXTIO_TEXT_IO_H_

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace ostrand::text_io {

// The modes keep the values every channel record has stored; a text channel
// is never in INOUT_FILE, which only a byte-stream file could be.
enum file_mode : std::uint8_t {
  IN_FILE = 0,
  INOUT_FILE = 1,
  OUT_FILE = 2,
  APPEND_FILE = 3,
};

enum class shared_status_type : std::uint8_t { YES = 0, NO = 1, NONE = 2 };

// An open text channel. A handle is a pointer to one; null means not open.
// The record has every field of the runtime's channel record, also those
// that only opening a file by name, a temporary file or the byte-stream view
// of a channel would read (form, is_temporary_file, is_text_file,
// access_method, self): the standard channels set them as every channel
// does, though nothing in this program reads them.
struct text_afcb {
  std::FILE* stream = nullptr;
  const char* name = "";  // NUL-terminated
  const char* form = "";  // the form string of an open by name
  file_mode mode = IN_FILE;
  bool is_regular_file = false;    // FF is a page mark on input only then
  bool is_temporary_file = false;  // finalize would delete the file
  bool is_system_file = false;     // close leaves the stream open
  bool is_text_file = false;
  shared_status_type shared_status = shared_status_type::YES;
  char access_method = '\0';  // 'T' for a text channel
  text_afcb* next = nullptr;  // the chain open_files
  text_afcb* prev = nullptr;

  std::int32_t page = 1;
  std::int32_t line = 1;
  std::int32_t col = 1;
  std::int32_t line_length = 0;  // 0: unbounded
  std::int32_t page_length = 0;  // 0: unbounded
  text_afcb* self = nullptr;     // a handle to this record, where one is wanted
  bool before_line_mark = false;  // a line mark was read ahead
  bool before_page_mark = false;  // and the page mark after it
};

inline constexpr std::int32_t unbounded = 0;

extern constinit text_afcb standard_in_afcb;
extern constinit text_afcb standard_out_afcb;
extern constinit text_afcb standard_err_afcb;
inline text_afcb* const standard_in = &standard_in_afcb;
inline text_afcb* const standard_out = &standard_out_afcb;
inline text_afcb* const standard_err = &standard_err_afcb;

// The channels of the forms without a channel argument.
extern text_afcb* current_in;
extern text_afcb* current_out;
extern text_afcb* current_err;

// Head of the doubly linked chain of open channels; null when none is open.
extern text_afcb* open_files;

// Start-up, in this order: registers the file layer's shutdown work (which
// runs finalize) on the finalisation list.
void initialize_file_layer();
// Then gives the standard channels their initial values, binds them to
// stdin, stdout and stderr, chains them and makes stdout and stderr
// unbuffered.
void initialize_standard_channels();

// Returns the next character, passing over line marks and, on a regular
// file, page marks; raises END_ERROR "a-textio:409" at end of input.
char get(text_afcb* file);
char get();

// Discards input up to and including the next `spacing` line marks; raises
// END_ERROR "a-textio:1596" at end of input at the start of a line.
void skip_line(text_afcb* file, std::int32_t spacing = 1);
void skip_line(std::int32_t spacing = 1);

// Writes one character; raises DEVICE_ERROR "a-textio:1052" when it fails
// ("a-textio:1069" for the form on the current output).
void put(text_afcb* file, char item);
void put(char item);

// Writes a string, in one write on an unbounded line; raises DEVICE_ERROR
// "s-fileio:1083" when the write fails.
void put(text_afcb* file, std::string_view item);
void put(std::string_view item);

// Writes a string and a line mark, in one write on an unbounded line (two
// past 512 characters); raises DEVICE_ERROR "s-fileio:1083".
void put_line(text_afcb* file, std::string_view item);
void put_line(std::string_view item);

// Writes `spacing` line marks, each its own write, and page marks where a
// bounded page is full; raises DEVICE_ERROR "a-textio:1194".
void new_line(text_afcb* file, std::int32_t spacing = 1);
void new_line(std::int32_t spacing = 1);

// Ends the current page with FF, after a line mark unless at the start of a
// line that is not the page's first; raises DEVICE_ERROR "a-textio:1194".
void new_page(text_afcb* file);

// Ends a partial last line of an output channel; raises STATUS_ERROR
// "s-fileio:163" for a null handle.
void terminate_line(text_afcb* file);

// Closes a channel: ends a partial line, clears the current handle naming
// it, closes a non-system stream and unlinks the record; raises STATUS_ERROR
// "s-fileio:163" or DEVICE_ERROR "s-fileio:272".
void close(text_afcb* file);

// Closes every open channel, from the head of open_files.
void finalize();

// Flushes the channel's stream; raises DEVICE_ERROR "s-fileio:394".
void flush(text_afcb* file);

// The counters; raise STATUS_ERROR "s-fileio:163" for a null handle.
std::int32_t col(const text_afcb* file);
std::int32_t line(const text_afcb* file);
std::int32_t page(const text_afcb* file);

// The output lengths, after the write check; setting a negative length
// raises CONSTRAINT_ERROR.
std::int32_t line_length(const text_afcb* file);
std::int32_t page_length(const text_afcb* file);
void set_line_length(text_afcb* file, std::int32_t to);
void set_page_length(text_afcb* file, std::int32_t to);

// Raise STATUS_ERROR "s-fileio:664" and "s-fileio:677" for a null handle.
file_mode mode(const text_afcb* file);
std::string_view name(const text_afcb* file);

// The channel layer's accessors; the program's own code reads the globals.
inline text_afcb* current_input() { return current_in; }
inline text_afcb* current_output() { return current_out; }
inline text_afcb* current_error() { return current_err; }
inline text_afcb* standard_input() { return standard_in; }
inline text_afcb* standard_output() { return standard_out; }
inline text_afcb* standard_error() { return standard_err; }

// Status checks shared with the integer fields: the read check raises
// STATUS_ERROR "s-fileio:174" or MODE_ERROR "s-fileio:176", the write check
// STATUS_ERROR "s-fileio:187" or MODE_ERROR "s-fileio:189".
void check_read_status(const text_afcb* file);
void check_write_status(const text_afcb* file);

}  // namespace ostrand::text_io

#endif  // OSTRAND_TEXTIO_TEXT_IO_H_
