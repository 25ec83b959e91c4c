// Sequential text files by unit number.
#include "core/units.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/platform.h"

namespace mervalton {

namespace {
// The C library ignores a buffer size given without a buffer and writes in
// blocks of the file system's 4 KB, a system call each: the 40 MB of the
// trajectories took ten thousand of them. Writes of 64 KB took more system
// time than those of 4 KB where the files are small (the kernel then fills
// a file's cache in larger pieces of memory); 32 KB gained on every network
// timed.
constexpr size_t OUT_BUFFER = size_t{32} << 10;
}  // namespace

void UnitFailures::note(int unit, UnitFailure f) {
  if (unit == Units::ERROR_LOG && !error_log) error_log = f;
  if (!first) first = std::move(f);
}

UnitFile::UnitFile(int unit, std::filesystem::path path, std::string name, UnitFailures* failures,
                   const InputReader* read)
    : unit_(unit),
      path_(std::move(path)),
      name_(std::move(name)),
      failures_(failures),
      read_(read) {}

UnitFile::~UnitFile() {
  close();
}

void UnitFile::fail(int error, bool opening) {
  if (error_) return;
  // A call that failed without saying why still failed.
  error_ = error != 0 ? error : EIO;
  if (failures_) failures_->note(unit_, {name_, error_, opening});
}

void UnitFile::finish_stream() {
  if (!out_) return;
  if (std::fflush(out_) != 0) fail(errno);
  if (std::fclose(out_) != 0) fail(errno);
  out_ = nullptr;
}

void UnitFile::load() {
  if (loaded_) return;
  // Reading what was just written: the file on disk is the truth.
  finish_stream();
  buf_.clear();
  try {
    if (read_ && *read_) {
      (*read_)(*this, buf_);
    } else if (const int e = read_file_whole(path_, buf_); e != 0 && e != ENOENT) {
      throw std::system_error(e, std::system_category(), "Error when reading " + name_);
    }
  } catch (...) {
    // Nothing of a file that was not read whole is ever taken as records.
    buf_ = std::string();
    throw;
  }
  // Spreadsheets and editors on other systems put a UTF-8 byte-order mark
  // before the first record; read as part of it, it turns the first value
  // into a bad one. The mark stays in the buffer, so positions remain
  // those of the file on disk, and the first record begins after it.
  static constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  first_ = buf_.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  if (pos_ < first_) pos_ = first_;
  loaded_ = true;
}

bool UnitFile::at_eof() {
  if (out_) return true;  // positioned after the last line written
  load();
  return pos_ >= buf_.size();
}

bool UnitFile::next_line(std::string_view& line) {
  if (out_) return false;
  load();
  if (pos_ >= buf_.size()) return false;
  const char* base = buf_.data();
  const void* nl = std::memchr(base + pos_, '\n', buf_.size() - pos_);
  size_t end = nl ? static_cast<size_t>(static_cast<const char*>(nl) - base) : buf_.size();
  size_t len = end - pos_;
  if (len > 0 && base[pos_ + len - 1] == '\r') --len;
  line = std::string_view(base + pos_, len);
  pos_ = nl ? end + 1 : end;
  ++line_no_;
  return true;
}

void UnitFile::rewind() {
  finish_stream();
  loaded_ = false;
  buf_.clear();
  pos_ = 0;
  line_no_ = 0;
}

void UnitFile::backspace() {
  if (out_ || !loaded_ || pos_ <= first_) return;
  // Step over the line feed that ended the last record, then back to the
  // start of that record.
  size_t p = pos_;
  if (buf_[p - 1] == '\n') --p;
  while (p > first_ && buf_[p - 1] != '\n') --p;
  pos_ = p;
  if (line_no_ > 0) --line_no_;
}

void UnitFile::start_writing() {
  if (out_ || error_) return;
  // A last record read without its line feed still ends before the first
  // line written.
  bool end_record = false;
  if (loaded_ && pos_ > first_) {
    // Keep what lies before the current position, drop the rest: a file
    // that cannot be cut there is not written at all, or the old rest
    // would follow the new lines.
    std::error_code ec;
    std::filesystem::resize_file(path_, pos_, ec);
    if (ec) {
      fail(ec.value(), true);
    } else {
      out_ = std::fopen(path_.c_str(), "ab");
      if (!out_) fail(errno, true);
      end_record = buf_[pos_ - 1] != '\n';
    }
  } else {
    out_ = std::fopen(path_.c_str(), append_ ? "ab" : "wb");
    if (!out_) fail(errno, true);
  }
  append_ = false;
  loaded_ = false;
  buf_.clear();
  pos_ = 0;
  if (out_) {
    if (!out_buffer_) out_buffer_ = std::make_unique_for_overwrite<char[]>(OUT_BUFFER);
    std::setvbuf(out_, out_buffer_.get(), _IOFBF, OUT_BUFFER);
    if (end_record && std::fputc('\n', out_) == EOF) fail(errno);
  }
}

// Only the return values of the calls that fill the buffer are examined:
// a write to the disk happens, and can fail, only when the buffer is full,
// and no call is added per line.
void UnitFile::write_line(std::string_view line) {
  if (!writable()) return;
  if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() ||
      std::fputc('\n', out_) == EOF) {
    fail(errno);
    return;
  }
  ++line_no_;
  if (flush_each_line_ && std::fflush(out_) != 0) fail(errno);
}

void UnitFile::write_lines(std::string_view lines, int64_t count) {
#ifdef MERVALTON_CHECK_BOUNDS
  if (std::count(lines.begin(), lines.end(), '\n') != count ||
      (count > 0 && lines.back() != '\n')) {
    std::fprintf(stderr, "%s: a block of %lld lines holds other than that many whole lines\n",
                 name_.c_str(), static_cast<long long>(count));
    std::abort();
  }
#endif
  if (!writable()) return;
  if (std::fwrite(lines.data(), 1, lines.size(), out_) != lines.size()) {
    fail(errno);
    return;
  }
  line_no_ += count;
  if (flush_each_line_ && std::fflush(out_) != 0) fail(errno);
}

void UnitFile::flush() {
  if (out_ && !error_ && std::fflush(out_) != 0) fail(errno);
}

void UnitFile::truncate_now() {
  loaded_ = false;
  buf_.clear();
  pos_ = 0;
  line_no_ = 0;
  start_writing();
}

void UnitFile::append_now() {
  loaded_ = false;
  buf_.clear();
  pos_ = 0;
  line_no_ = 0;
  append_ = true;
  start_writing();
}

void UnitFile::close() {
  finish_stream();
  buf_.clear();
  buf_.shrink_to_fit();
  loaded_ = false;
}

Units::~Units() {
  close_all();
}

std::filesystem::path Units::path_of(std::string_view name) const {
  return root_ / std::filesystem::path(std::string(name));
}

bool Units::open(int unit, std::string_view name, OpenStatus status, UnitUse use) {
  std::filesystem::path p = path_of(name);
  auto it = files_.find(unit);
  if (it != files_.end()) {
    std::error_code ec;
    if (it->second->path() == p || std::filesystem::equivalent(it->second->path(), p, ec))
      return true;
    files_.erase(it);
  }
  if (unit == ERROR_LOG) {
    error_log_name_.reset();
    failures_->error_log.reset();
  }
  const bool output = use == UnitUse::Output;
  std::error_code ec;
  bool exists = std::filesystem::is_regular_file(p, ec);
  switch (status) {
    case OpenStatus::Old:
      if (!exists) return false;
      break;
    case OpenStatus::New:
      if (std::filesystem::exists(p, ec)) return false;
      [[fallthrough]];
    case OpenStatus::Replace:
    case OpenStatus::Unknown:
      if (!exists) {
        if (std::filesystem::exists(p, ec)) {  // a directory or the like
          if (output)
            failures_->note(unit, {std::string(name),
                                   std::filesystem::is_directory(p, ec) ? EISDIR : EINVAL, true});
          return false;
        }
        // An output is created by its first opening for writing below.
        if (!output) {
          std::ofstream create(p, std::ios::binary);
          if (!create) return false;
        }
      } else if (status == OpenStatus::Replace && !output) {
        std::ofstream create(p, std::ios::binary | std::ios::trunc);
        if (!create) return false;
      }
      break;
  }
  if (use == UnitUse::Input) {
    std::ifstream probe(p, std::ios::binary);
    if (!probe) return false;
  }
  auto f = std::make_unique<UnitFile>(unit, p, std::string(name), failures_.get(), read_.get());
  if (unit == ERROR_LOG || unit == WARNING_LOG) f->set_flush_each_line(true);
  if (output) {
    // Opened for writing now, so an output that cannot be written (an
    // earlier run's file left read-only) is refused here, not dropped line
    // by line later.
    f->truncate_now();
    if (f->failed()) return false;
  }
  files_[unit] = std::move(f);
  if (unit == ERROR_LOG) error_log_name_ = std::string(name);
  return true;
}

void Units::close(int unit) {
  auto it = files_.find(unit);
  if (it != files_.end()) files_.erase(it);
  if (failures_->first && on_failure_) on_failure_();
}

std::optional<UnitFailure> Units::take_failure() {
  std::optional<UnitFailure> f = std::move(failures_->first);
  failures_->first.reset();
  return f;
}

UnitFile* Units::error_log() {
  if (!error_log_name_) return nullptr;
  UnitFile* log = find(ERROR_LOG);
  if (log) return log->name() == *error_log_name_ ? log : nullptr;
  if (failures_->error_log) return nullptr;
  // Closed after the last run's lines (the end of the program writes a few
  // files after that): they stay, and what follows comes after them.
  auto f = std::make_unique<UnitFile>(ERROR_LOG, path_of(*error_log_name_), *error_log_name_,
                                      failures_.get(), read_.get());
  f->set_flush_each_line(true);
  f->append_now();
  if (f->failed()) return nullptr;
  log = f.get();
  files_[ERROR_LOG] = std::move(f);
  return log;
}

std::optional<UnitFailure> Units::write_error_log(const std::vector<std::string>& lines) {
  if (UnitFile* log = error_log()) {
    for (const auto& l : lines) log->write_line(l);
    log->flush();
    if (!log->failed()) return std::nullopt;
  }
  if (failures_->error_log) return failures_->error_log;
  return UnitFailure{};
}

void Units::close_all() {
  files_.clear();
}

void Units::flush_all() {
  for (auto& kv : files_) kv.second->flush();
}

UnitFile* Units::find(int unit) {
  auto it = files_.find(unit);
  return it == files_.end() ? nullptr : it->second.get();
}

UnitFile& Units::at(int unit) {
  if (unit == ERROR_LOG) {
    if (UnitFile* log = error_log()) return *log;
    if (!no_error_log_) {
      no_error_log_ = std::make_unique<UnitFile>(unit, std::filesystem::path(), std::string());
      no_error_log_->error_ = EBADF;
    }
    return *no_error_log_;
  }
  if (UnitFile* f = find(unit)) return *f;
  std::string name = "fort." + std::to_string(unit);
  open(unit, name, OpenStatus::Unknown, UnitUse::Output);
  if (UnitFile* f = find(unit)) return *f;
  // The default file could not be created either: keep a unit whose writes
  // go nowhere rather than failing on the failure path itself.
  files_[unit] =
      std::make_unique<UnitFile>(unit, path_of(name), name, failures_.get(), read_.get());
  return *files_[unit];
}

}  // namespace mervalton
