// Sequential text files by unit number.
#include "core/units.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace mervalton {

namespace {
// The C library ignores a buffer size given without a buffer and writes in
// blocks of the file system's 4 KB, a system call each: the 40 MB of the
// trajectories took ten thousand of them. Writes of 64 KB took more system
// time than those of 4 KB where the files are small (the kernel then fills
// a file's cache in larger pieces of memory); 32 KB gained on every network
// timed.
constexpr size_t OUT_BUFFER = size_t{32} << 10;
}

UnitFile::UnitFile(int unit, std::filesystem::path path, std::string name)
    : unit_(unit), path_(std::move(path)), name_(std::move(name)) {}

UnitFile::~UnitFile() { close(); }

bool UnitFile::load() {
  if (loaded_) return true;
  if (out_) {
    // Reading what was just written: the file on disk is the truth.
    std::fflush(out_);
    std::fclose(out_);
    out_ = nullptr;
  }
  buf_.clear();
  std::FILE* f = std::fopen(path_.c_str(), "rb");
  if (f) {
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) buf_.append(chunk, n);
    std::fclose(f);
  }
  // Spreadsheets and editors on other systems put a UTF-8 byte-order mark
  // before the first record; read as part of it, it turns the first value
  // into a bad one. The mark stays in the buffer, so positions remain
  // those of the file on disk, and the first record begins after it.
  static constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  first_ = buf_.starts_with(BYTE_ORDER_MARK) ? BYTE_ORDER_MARK.size() : 0;
  if (pos_ < first_) pos_ = first_;
  loaded_ = true;
  return true;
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
  if (out_) {
    std::fflush(out_);
    std::fclose(out_);
    out_ = nullptr;
  }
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
  if (out_) return;
  if (loaded_ && pos_ > first_) {
    // Keep what lies before the current position, drop the rest.
    std::error_code ec;
    std::filesystem::resize_file(path_, pos_, ec);
    out_ = std::fopen(path_.c_str(), "ab");
    // A last record read without its line feed still ends before the
    // first line written.
    if (out_ && buf_[pos_ - 1] != '\n') std::fputc('\n', out_);
  } else {
    out_ = std::fopen(path_.c_str(), "wb");
  }
  loaded_ = false;
  buf_.clear();
  pos_ = 0;
  if (out_) {
    if (!out_buffer_) out_buffer_ = std::make_unique_for_overwrite<char[]>(OUT_BUFFER);
    std::setvbuf(out_, out_buffer_.get(), _IOFBF, OUT_BUFFER);
  }
}

void UnitFile::write_line(std::string_view line) {
  start_writing();
  if (!out_) return;
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fputc('\n', out_);
  ++line_no_;
  if (flush_each_line_) std::fflush(out_);
}

void UnitFile::write_lines(std::string_view lines, int64_t count) {
#ifdef MERVALTON_CHECK_BOUNDS
  if (std::count(lines.begin(), lines.end(), '\n') != count || (count > 0 && lines.back() != '\n')) {
    std::fprintf(stderr, "%s: a block of %lld lines holds other than that many whole lines\n",
                 name_.c_str(), static_cast<long long>(count));
    std::abort();
  }
#endif
  start_writing();
  if (!out_) return;
  std::fwrite(lines.data(), 1, lines.size(), out_);
  line_no_ += count;
  if (flush_each_line_) std::fflush(out_);
}

void UnitFile::flush() {
  if (out_) std::fflush(out_);
}

void UnitFile::truncate_now() {
  loaded_ = false;
  buf_.clear();
  pos_ = 0;
  line_no_ = 0;
  start_writing();
}

void UnitFile::close() {
  if (out_) {
    std::fflush(out_);
    std::fclose(out_);
    out_ = nullptr;
  }
  buf_.clear();
  buf_.shrink_to_fit();
  loaded_ = false;
}

Units::~Units() { close_all(); }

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
        if (std::filesystem::exists(p, ec)) return false;  // a directory or the like
        std::ofstream create(p, std::ios::binary);
        if (!create) return false;
      } else if (status == OpenStatus::Replace) {
        std::ofstream create(p, std::ios::binary | std::ios::trunc);
        if (!create) return false;
      }
      break;
  }
  if (use == UnitUse::Input) {
    std::ifstream probe(p, std::ios::binary);
    if (!probe) return false;
  }
  auto f = std::make_unique<UnitFile>(unit, p, std::string(name));
  if (unit == ERROR_LOG || unit == WARNING_LOG) f->set_flush_each_line(true);
  if (use == UnitUse::Output) {
    f->truncate_now();
  }
  files_[unit] = std::move(f);
  return true;
}

void Units::close(int unit) {
  auto it = files_.find(unit);
  if (it != files_.end()) files_.erase(it);
}

void Units::close_all() { files_.clear(); }

void Units::flush_all() {
  for (auto& kv : files_) kv.second->flush();
}

UnitFile* Units::find(int unit) {
  auto it = files_.find(unit);
  return it == files_.end() ? nullptr : it->second.get();
}

UnitFile& Units::at(int unit) {
  if (UnitFile* f = find(unit)) return *f;
  std::string name = "fort." + std::to_string(unit);
  open(unit, name, OpenStatus::Unknown, UnitUse::Output);
  if (UnitFile* f = find(unit)) return *f;
  // The default file could not be created either: keep a unit whose writes
  // go nowhere rather than failing on the failure path itself.
  files_[unit] = std::make_unique<UnitFile>(unit, path_of(name), name);
  return *files_[unit];
}

}  // namespace mervalton
