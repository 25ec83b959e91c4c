// The per-vehicle records of "VehTrajectory.dat", "VehImpact.dat" and
// "BusTrajectory.dat": what a vehicle did on each link of its path, which
// incidents and work zones concerned it, and the same for a bus. The lines
// are built in one reused buffer with the hand-written number fields and a
// trajectory's lines reach the file in one write, since a large run writes
// a record for every vehicle.
#include "reports/trajectory_records.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/free_format.h"
#include "core/number_format.h"
#include "model/record_lists.h"

namespace mervalton {

namespace {

// The path list of v, known to reach position `last`: a shorter list stops
// the run with the path list's own read failure.
const VhcAtt_1DArray& path_through(Model& m, int32_t v, int32_t last) {
  const VhcAtt_1DArray& list = m.VHCATT_ARRAY(v);
  if (last > list.PSize) VHCATT_VALUE(m, v, last, 1);
  return list;
}

int32_t external_node(const Model& m, int32_t n) {
  return n >= 1 && n <= m.NODENUM.ubound(1) ? m.NODENUM(n) : 0;
}

// The lines of a record formed in a buffer sized for the whole record
// beforehand, every field written straight to its place, and handed to the
// file at once.
class RecordBuffer {
 public:
  // The buffer only ever grows: a record never pays for blanking room that
  // the next record overwrites anyway. Fields are taken through a plain
  // cursor into that room, not through the string.
  RecordBuffer(std::string& text, size_t room) {
    if (text.size() < room) text.resize(room);
    begin_ = text.data();
    next_ = begin_;
    end_ = begin_ + room;
  }
  // The next n characters of the record.
  char* take(size_t n) {
#ifdef MERVALTON_CHECK_BOUNDS
    if (n > static_cast<size_t>(end_ - next_)) {
      std::fprintf(stderr, "record buffer of %td characters overrun\n", end_ - begin_);
      std::abort();
    }
#endif
    char* p = next_;
    next_ += n;
    return p;
  }
  void end_line() {
    *take(1) = '\n';
    ++lines_;
  }
  void text(std::string_view l) {
    std::memcpy(take(l.size()), l.data(), l.size());
  }
  void line(std::string_view l) {
    text(l);
    end_line();
  }
  template <int W>
  void int_field(int64_t v) {
    put_int_sized<W>(take(W), v);
  }
  template <int W, int D>
  void fixed_field(double x) {
    put_fixed_sized<W, D>(take(W), x);
  }
  void write_to(UnitFile& f) {
    f.write_lines(formed(), lines_);
  }
  // A record of one line without its line feed.
  void write_line_to(UnitFile& f) {
    f.write_line(formed());
  }

 private:
  std::string_view formed() const {
    return {begin_, static_cast<size_t>(next_ - begin_)};
  }

  char* begin_;
  char* next_;
  char* end_;
  int64_t lines_ = 0;
};

constexpr int kFieldWidth = 7;

// Room for up to ten fields to a line over `count` values.
size_t ten_per_line_room(int32_t count) {
  const auto n = static_cast<size_t>(std::max(count, 0));
  return n * kFieldWidth + n / 10 + 1;
}

// Up to ten values to a line; no value at all makes one empty line.
template <class Field>
void ten_per_line(RecordBuffer& b, int32_t count, Field field) {
  if (count <= 0) {
    b.end_line();
    return;
  }
  int32_t left_on_line = 10;
  for (int32_t k = 1; k <= count; ++k) {
    field(b.take(kFieldWidth), k);
    if (--left_on_line == 0 || k == count) {
      b.end_line();
      left_on_line = 10;
    }
  }
}

}  // namespace

int32_t path_external_node(Model& m, int32_t v, int32_t k) {
  if (k < 1) return 0;
  const VhcAtt_1DArray& list = path_through(m, v, k);
  return external_node(m, list.P[static_cast<size_t>(k - 1)].PATHNODE);
}

namespace {

// Every field of the vehicle line has its fixed width: 164 columns.
constexpr size_t kVehicleLineRoom = 164;

// `last` is the position before the destination's: the line's DestN.
void put_vehicle_line(Model& m, RecordBuffer& b, int32_t v, int32_t tag, int32_t last,
                      const VehicleLineValues& x) {
  const int32_t gen = m.ISEC(v);
  const int32_t upstream =
      gen >= 1 && gen <= m.IUNOD.ubound(1) ? external_node(m, m.IUNOD(gen)) : 0;
  b.text("Veh #");
  b.int_field<7>(v);
  b.text(" Tag=");
  b.int_field<2>(tag);
  b.text(" OrigZ=");
  b.int_field<4>(m.JORIGIN(v));
  b.text(" DestZ=");
  b.int_field<4>(m.JDEST(v));
  b.text(" Class=");
  b.int_field<2>(m.VEHCLASS(v));
  b.text(" UstmN=");
  b.int_field<7>(upstream);
  b.text(" DownN=");
  b.int_field<7>(path_external_node(m, v, 1));
  b.text(" DestN=");
  b.int_field<7>(path_external_node(m, v, last));
  b.text(" STime=");
  b.fixed_field<7, 2>(m.STIME(v));
  b.text(" Total Travel Time=");
  b.fixed_field<7, 2>(x.travel);
  b.text(" # of Nodes=");
  b.int_field<4>(x.node_count);
  b.text(" VehType");
  b.int_field<2>(m.VEHCLASS2(v));
  b.text(" LOO");
  b.int_field<2>(m.IOC(v));
}

constexpr std::string_view kExit = " ==>Node Exit Time Point";
constexpr std::string_view kLink = " ==>Link Travel Time";
constexpr std::string_view kStop = " ==>Accumulated Stop Time";
constexpr std::string_view kClose = " ";

size_t body_room(const VehicleLineValues& x) {
  const size_t titles = kExit.size() + kLink.size() + kStop.size() + kClose.size() + 4;
  return ten_per_line_room(x.nodes) + 3 * ten_per_line_room(x.times) + titles;
}

void put_trajectory_body(Model& m, RecordBuffer& b, int32_t v, const VehicleLineValues& x) {
  const VhcAtt_1DArray& list = path_through(m, v, std::max(x.nodes, x.times));
  const auto rec = [&](int32_t k) -> const VhcAtt& { return list.P[static_cast<size_t>(k - 1)]; };
  ten_per_line(b, x.nodes, [&](char* field, int32_t k) {
    put_int_sized<kFieldWidth>(field, external_node(m, rec(k).PATHNODE));
  });
  b.line(kExit);
  ten_per_line(b, x.times, [&](char* field, int32_t k) {
    put_fixed_sized<kFieldWidth, 2>(field, rec(k).ACCUTIME);
  });
  b.line(kLink);
  ten_per_line(b, x.times, [&](char* field, int32_t k) {
    put_fixed_sized<kFieldWidth, 2>(field, rec(k).LINKTIME);
  });
  b.line(kStop);
  ten_per_line(b, x.times, [&](char* field, int32_t k) {
    put_fixed_sized<kFieldWidth, 2>(field, rec(k).ACCUSTOP);
  });
  b.line(kClose);
}

}  // namespace

void write_vehicle_line(Model& m, UnitFile& f, int32_t v, int32_t tag, const VehicleLineValues& x) {
  RecordBuffer b(m.report_line, kVehicleLineRoom);
  put_vehicle_line(m, b, v, tag, VHCATT_SIZE(m, v) - 1, x);
  b.write_line_to(f);
}

void write_trajectory_body(Model& m, UnitFile& f, int32_t v, const VehicleLineValues& x) {
  RecordBuffer b(m.report_line, body_room(x));
  put_trajectory_body(m, b, v, x);
  b.write_to(f);
}

void write_trajectory_record(Model& m, UnitFile& f, int32_t v, int32_t tag, int32_t last,
                             const VehicleLineValues& x) {
  RecordBuffer b(m.report_line, kVehicleLineRoom + 1 + body_room(x));
  put_vehicle_line(m, b, v, tag, last, x);
  b.end_line();
  put_trajectory_body(m, b, v, x);
  b.write_to(f);
}

void write_impact_line(Model& m, UnitFile& f, int32_t v) {
  const int32_t works = m.NOOFWORKZONES;
  const int32_t incidents = m.NOOFINCIDENTS;
  if (works <= 0 && incidents <= 0) return;
  const bool have = m.IMPACTTYPE.allocated() && v <= m.IMPACTTYPE.ubound(1);
  // The marks exist for every vehicle when the run has events; should
  // they not, the line keeps its length with marks of 0.
  const auto put = [&](FreeRecord& r, const FArray<int32_t, 1>* marks, int32_t n) {
    for (int32_t j = 1; j <= n + 1; ++j)
      r << (marks && marks->allocated() && j <= marks->ubound(1) ? (*marks)(j) : 0);
  };
  FreeRecord r(m.report_record);
  r << v;
  if (works > 0) put(r, have ? &m.IMPACTTYPE(v).WZMODE : nullptr, works);
  if (incidents > 0) put(r, have ? &m.IMPACTTYPE(v).INCIMODE : nullptr, incidents);
  r.write_to(f);
}

void write_bus_records(Model& m, UnitFile& f, int32_t v, const VehicleLineValues& x) {
  for (int32_t b = 1; b <= m.NOOFBUSES; ++b) {
    if (m.BUSID(b) != v) continue;
    FreeRecord r(m.report_record);
    r << "Statistics for bus number  " << b << m.DISTANS(v);
    r.write_to(f);
    write_trajectory_record(m, f, v, m.ITAG(v), VHCATT_SIZE(m, v) - 1, x);
  }
}

}  // namespace mervalton
