// The unit table: every external file is reached through a fixed unit
// number for the whole program. A unit reads its file record by record and
// writes whole lines; writing at a position replaces the rest of the file,
// as a sequential text file does. The table knows when a file could not
// take what was written to it, so that no result is reported over a file
// that was not written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mervalton {

enum class OpenStatus {
  Old,      // the file must exist
  Unknown,  // an existing file is opened at its start, a missing one created
  New,      // the file must not exist; it is created
  Replace,  // any existing file is replaced by an empty one
};

// What a unit is opened for. An output unit is emptied when it is opened,
// so a file holds only what this execution wrote to it; an input unit keeps
// its contents until something is written to it.
enum class UnitUse { Input, Output };

// Why a file could not take what was written to it: the first open, write,
// flush or close of an output that failed, with the system's error number.
struct UnitFailure {
  std::string name;      // the file as it was opened
  int error = 0;         // errno of the failed call
  bool opening = false;  // the file could not be opened for writing at all
};

// The first failure of any unit, and the error log's own, which decides
// where the lines of a stop can still go.
struct UnitFailures {
  std::optional<UnitFailure> first;
  std::optional<UnitFailure> error_log;
  void note(int unit, UnitFailure f);
};

class UnitFile;

// Reads the whole of a unit's file into `into` (emptied first), or stops
// the run: a read that failed must never leave a short file to be taken
// for the whole one. A file that does not exist reads as empty.
using InputReader = std::function<void(const UnitFile& file, std::string& into)>;

class UnitFile {
 public:
  // Without a reader the file is read by the system's own calls, and a
  // failed read throws std::system_error.
  UnitFile(int unit, std::filesystem::path path, std::string name, UnitFailures* failures = nullptr,
           const InputReader* read = nullptr);
  ~UnitFile();
  UnitFile(const UnitFile&) = delete;
  UnitFile& operator=(const UnitFile&) = delete;

  int unit() const { return unit_; }
  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }

  // Reading. Records are lines; one trailing carriage return is dropped,
  // and so is a UTF-8 byte-order mark at the very start of the file.
  // At its end when no further record follows (a final line feed does not
  // begin a record).
  bool at_eof();
  // The next record, or false at the end of the file.
  bool next_line(std::string_view& line);
  // 1-based number of the record read last (0 before the first).
  int64_t line_number() const { return line_no_; }
  // Back to the first record.
  void rewind();
  // Back by one record, so the record read last is read again.
  void backspace();

  // Writing. A line written after reading replaces everything from the
  // current position on.
  void write_line(std::string_view line);
  // `count` whole lines at once, each ending in its line feed: a record of
  // many lines reaches the file in one write.
  void write_lines(std::string_view lines, int64_t count);
  void flush();
  void set_flush_each_line(bool on) { flush_each_line_ = on; }

  // Emptied when it was opened for output.
  void truncate_now();
  // Positioned after what the file holds, which is kept.
  void append_now();
  void close();

  // Nothing written since the failure reaches the file.
  bool failed() const { return error_ != 0; }

 private:
  friend class Units;

  void load();
  void start_writing();
  // Ready for a write: connected, and nothing failed before.
  bool writable() {
    if (out_ && !error_) return true;
    if (error_) return false;
    start_writing();
    return out_ != nullptr && !error_;
  }
  // The first failure is kept; the caller passes errno at once, before
  // anything else can change it.
  void fail(int error, bool opening = false);
  // Flushes and closes the stream, noting a failure of either.
  void finish_stream();

  int unit_;
  std::filesystem::path path_;
  std::string name_;
  std::string buf_;
  bool loaded_ = false;
  size_t pos_ = 0;
  size_t first_ = 0;  // where the first record begins: after a byte-order mark
  int64_t line_no_ = 0;
  std::FILE* out_ = nullptr;
  std::unique_ptr<char[]> out_buffer_;  // outlives every stream that writes through it
  bool flush_each_line_ = false;
  bool append_ = false;
  int error_ = 0;
  UnitFailures* failures_;
  const InputReader* read_;
};

class Units {
 public:
  Units() = default;
  explicit Units(std::filesystem::path root) : root_(std::move(root)) {}
  Units(const Units&) = delete;
  Units& operator=(const Units&) = delete;
  Units(Units&&) noexcept = default;
  Units& operator=(Units&&) noexcept = default;
  ~Units();

  void set_root(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& root() const { return root_; }
  // File names are relative to the working directory.
  std::filesystem::path path_of(std::string_view name) const;

  // Connects a unit to a file; false when the status cannot be met (an old
  // file missing, a file that cannot be created, an output that cannot be
  // written). Opening a unit that is still connected to the same file
  // changes nothing: position and contents stay as they are. An output that
  // cannot be opened is noted as a failure even when the caller goes on.
  bool open(int unit, std::string_view name, OpenStatus status, UnitUse use);
  bool is_open(int unit) const { return files_.count(unit) != 0; }
  // Closing a unit that is not connected has no effect. A close is a safe
  // point: once any unit has failed, the failure handler is called (after
  // the unit is closed), which stops the run.
  void close(int unit);
  // Closes every unit; nothing is stopped here, the failures stay noted.
  void close_all();
  void flush_all();

  // The first failure since it was last taken, if any.
  bool failed() const { return failures_->first.has_value(); }
  const std::optional<UnitFailure>& failure() const { return failures_->first; }
  std::optional<UnitFailure> take_failure();
  // What stops the run at a safe point; without one a failure stays noted.
  void on_failure(std::function<void()> handler) { on_failure_ = std::move(handler); }
  // How every unit reads its file from now on (the environment's checked
  // read, which stops the run on a failure).
  void read_with(InputReader read) { *read_ = std::move(read); }

  // The lines of a fatal stop, to the error log. The log is connected again
  // after its close, after what it holds, when it took the run's lines so
  // far. Nothing when the log took them all; else why it could not, when
  // known (an unknown reason has error 0), and the caller sends them
  // elsewhere.
  std::optional<UnitFailure> write_error_log(const std::vector<std::string>& lines);

  // The connected file of a unit. A unit used before any open statement
  // connected it is connected to "fort." followed by its number; the error
  // log never is: a default file beside the log a user reads would be taken
  // for it, or left over. Without its file the log's unit takes nothing.
  UnitFile& at(int unit);
  UnitFile* find(int unit);

  void write_line(int unit, std::string_view line) { at(unit).write_line(line); }

  // The logs are flushed after every line so that nothing is lost however
  // the program ends.
  static constexpr int ERROR_LOG = 911;
  static constexpr int WARNING_LOG = 511;

 private:
  std::filesystem::path root_{"."};
  std::map<int, std::unique_ptr<UnitFile>> files_;
  // On the heap, so the files can point to it wherever the table moves.
  std::unique_ptr<UnitFailures> failures_ = std::make_unique<UnitFailures>();
  // On the heap for the same reason; empty: the files read for themselves.
  std::unique_ptr<InputReader> read_ = std::make_unique<InputReader>();
  std::function<void()> on_failure_;
  // The error log's file while its last open succeeded and nothing failed.
  std::optional<std::string> error_log_name_;
  // The log's unit while it has no file: its writes go nowhere.
  std::unique_ptr<UnitFile> no_error_log_;

  // The error log a user reads, connected again when it was closed after
  // taking the run's lines; nothing when it cannot be had.
  UnitFile* error_log();
};

}  // namespace mervalton
