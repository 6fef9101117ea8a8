// The channel records: the standard channels and their set-up, the chain of
// open channels, closing, and the accessors.
#include "textio/internal/channels.h"

#include "core/exceptions.h"
#include "core/finalization.h"
#include "textio/internal/primitives.h"
#include "textio/text_io.h"

namespace ostrand::text_io {

using internal::check_file_open;

// Keeps the standard channel records and a doubly linked chain, headed by open_files, through
// which open channels are found again for closing. Set-up fills each standard record and chains
// it. Closing ends the last line, closes the stream unless it is a system one or still shared, and
// unchains the record; finalize does this along the whole chain. The accessors work on one record
// after a check that raises STATUS_ERROR for null and, where direction matters, MODE_ERROR.
constinit text_afcb standard_in_afcb{};
constinit text_afcb standard_out_afcb{};
constinit text_afcb standard_err_afcb{};

text_afcb* current_in = nullptr;
text_afcb* current_out = nullptr;
text_afcb* current_err = nullptr;
text_afcb* open_files = nullptr;

namespace {

constexpr char in_name[] = "*stdin";
constexpr char out_name[] = "*stdout";
constexpr char err_name[] = "*stderr";

// Finalising it closes every open channel.
class file_io_clean_up final : public rt::finalizable {
 public:
  // The qualifier is needed: a bare finalize() would name this member and recurse without end.
  void finalize() override { text_io::finalize(); }
};
constinit file_io_clean_up file_io_clean_up_object;

// The channel's own part of closing: it stops being a current channel, and a
// partial last line gets its line mark.
void afcb_close(text_afcb* file) {
  if (file == current_in)
    current_in = nullptr;
  else if (file == current_out)
    current_out = nullptr;
  else if (file == current_err)
    current_err = nullptr;
  // Runs after the current pointers are cleared, so a condition raised here leaves the channel no
  // longer current.
  terminate_line(file);
}

// Compares stream pointers, not names, and skips the file itself, so it can be asked while the
// file is still chained.
bool stream_shared(const text_afcb* file) {
  for (const text_afcb* other = open_files; other != nullptr;
       other = other->next)
    if (other != file && other->stream == file->stream) return true;
  return false;
}

}  // namespace

void initialize_file_layer() { rt::register_final(file_io_clean_up_object); }

void initialize_standard_channels() {
  // Clearing a record drops its links but leaves open_files alone, so none of the three may be in
  // the chain at this point.
  standard_in_afcb = text_afcb{};
  standard_out_afcb = text_afcb{};
  standard_err_afcb = text_afcb{};
  current_in = standard_in;
  current_out = standard_out;
  current_err = standard_err;

  internal::open_system_channel(standard_in, stdin, in_name, IN_FILE);
  internal::open_system_channel(standard_out, stdout, out_name, OUT_FILE);
  internal::open_system_channel(standard_err, stderr, err_name, OUT_FILE);
  internal::make_unbuffered(standard_out);
  internal::make_unbuffered(standard_err);
}

void internal::open_system_channel(text_afcb* file, std::FILE* stream,
                                   const char* name, file_mode mode) {
  file->stream = stream;
  file->name = name;
  file->form = "";
  file->mode = mode;
  file->is_regular_file = platform::is_regular_file(stream);
  file->is_temporary_file = false;
  // This flag makes close leave the C stream open and keep the record's pointer to it.
  file->is_system_file = true;
  file->is_text_file = true;
  file->access_method = 'T';
  file->self = file;
  internal::chain_file(file);
}

// Adds at the head: from an empty chain, the standard set-up gives error, output, input, and
// finalize closes them in that order.
void internal::chain_file(text_afcb* file) {
  file->next = open_files;
  file->prev = nullptr;
  if (open_files != nullptr) open_files->prev = file;
  open_files = file;
}

// The record must be chained: with no prev it is taken for the head, and open_files moves to its
// next. Its own links are left as they were.
void internal::unchain_file(text_afcb* file) {
  if (file->prev != nullptr)
    file->prev->next = file->next;
  else
    open_files = file->next;
  if (file->next != nullptr) file->next->prev = file->prev;
}

void internal::check_file_open(const text_afcb* file) {
  if (file == nullptr)
    rt::raise_with_location_and_msg(rt::STATUS_ERROR, "s-fileio", 163);
}

void close(text_afcb* file) {
  check_file_open(file);
  afcb_close(file);  // a condition here leaves the record chained

  int close_result = 0;
  if (!file->is_system_file && file->stream != nullptr &&
      (file->shared_status != shared_status_type::YES || !stream_shared(file)))
    close_result = std::fclose(file->stream);
  // The record is unchained and its stream pointer cleared before a failed fclose is reported, so
  // DEVICE_ERROR leaves no closed stream in the chain.
  internal::unchain_file(file);
  if (!file->is_system_file) file->stream = nullptr;
  if (close_result != 0)
    rt::raise_with_location_and_msg(rt::DEVICE_ERROR, "s-fileio", 272);
}

void finalize() {
  text_afcb* file = open_files;
  while (file != nullptr) {
    text_afcb* const next = file->next;  // close unlinks file
    close(file);
    file = next;
  }
}

std::int32_t col(const text_afcb* file) {
  check_file_open(file);
  return file->col;
}

std::int32_t line(const text_afcb* file) {
  check_file_open(file);
  return file->line;
}

std::int32_t page(const text_afcb* file) {
  check_file_open(file);
  return file->page;
}

std::int32_t line_length(const text_afcb* file) {
  check_write_status(file);
  return file->line_length;
}

std::int32_t page_length(const text_afcb* file) {
  check_write_status(file);
  return file->page_length;
}

void set_line_length(text_afcb* file, std::int32_t to) {
  // The sign is tested before the channel, so a negative length goes to rcheck_04 even when file
  // is null; zero is accepted.
  if (to < 0) rt::rcheck_04("a-textio", 1511);
  check_write_status(file);
  file->line_length = to;
}

void set_page_length(text_afcb* file, std::int32_t to) {
  if (to < 0) rt::rcheck_04("a-textio", 1544);
  check_write_status(file);
  file->page_length = to;
}

file_mode mode(const text_afcb* file) {
  if (file == nullptr)
    rt::raise_with_location_and_msg(rt::STATUS_ERROR, "s-fileio", 664);
  return file->mode;
}

std::string_view name(const text_afcb* file) {
  if (file == nullptr)
    rt::raise_with_location_and_msg(rt::STATUS_ERROR, "s-fileio", 677);
  return file->name;
}

void check_read_status(const text_afcb* file) {
  if (file == nullptr)
    rt::raise_with_location_and_msg(rt::STATUS_ERROR, "s-fileio", 174);
  // Append mode counts as output here, so reading from such a channel raises MODE_ERROR.
  if (file->mode == OUT_FILE || file->mode == APPEND_FILE)
    rt::raise_with_location_and_msg(rt::MODE_ERROR, "s-fileio", 176);
}

void check_write_status(const text_afcb* file) {
  if (file == nullptr)
    rt::raise_with_location_and_msg(rt::STATUS_ERROR, "s-fileio", 187);
  if (file->mode == IN_FILE)
    rt::raise_with_location_and_msg(rt::MODE_ERROR, "s-fileio", 189);
}

}  // namespace ostrand::text_io
