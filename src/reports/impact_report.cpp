// The incident and work-zone blocks that close "SummaryStat.dat": per
// event, how many of the vehicles it concerned still took its link and how
// many kept away, with their trip times, distances and stop times.
#include <string>

#include "core/free_format.h"
#include "core/number_format.h"
#include "model/unit_numbers.h"
#include "reports/summary_parts.h"

namespace mervalton {

namespace {

// The figures of one event kind, and the texts that tell the two apart.
struct EventKind {
  const char* title;
  const char* location_label;
  const char* link_label;
  // References, not copies: the sums must outlive this struct. In these arrays the first index is
  // 1 for non-diverted and 2 for diverted vehicles, the second the event number. Time, distance
  // and stop share one type, so initialisers in the wrong order would still compile.
  const FArray<float, 2>& time;
  const FArray<float, 2>& dist;
  const FArray<float, 2>& stop;
  const FArray<int32_t, 2>& count;
};

// Formats labelled lines for one unit file, which it refers to but does not own. A single string
// is reused as the line buffer, and each line overwrites it from the start.
class ImpactWriter {
 public:
  explicit ImpactWriter(UnitFile& f) : f_(f) {}

  void text(const std::string& line) { f_.write_line(line); }

  // Seven lines of one group of vehicles; written only for a group that has
  // vehicles, so every average has a count above 0.
  void figures(int32_t n, float t, float d, float s) {
    count("Number of vehicles            = ", n);
    value("Total Trip Times(min)         = ", t);
    value("Total Trip Distance(ml)       = ", d);
    value("Total Stop Time(min)          = ", s);
    // The division runs in double and is rounded to float once, for printing: 150 minutes over 12
    // vehicles give 12.5.
    const double c = static_cast<float>(n);
    value("Average Trip Times(min)       = ", static_cast<float>(t / c));
    // Stop time comes before distance among the averages, the reverse of the totals above.
    value("Average Stop Time(min)        = ", static_cast<float>(s / c));
    value("Average Trip Distance(ml)     = ", static_cast<float>(d / c));
  }

  // Public because write_event also prints the event number with it.
  void count(const char* label, int32_t n) {
    line_.assign(label);
    append_int(line_, n, 15);
    f_.write_line(line_);
  }

 private:
  void value(const char* label, float x) {
    line_.assign(label);
    append_fixed(line_, x, 15, 3);
    f_.write_line(line_);
  }

  UnitFile& f_;
  std::string line_;
};

void write_banner(ImpactWriter& w, const char* title) {
  for (int i = 0; i < 5; ++i) w.text(free_line(""));
  const std::string stars = free_line(std::string(55, '*'));
  w.text(stars);
  w.text(free_line(""));
  w.text(free_line(title));
  w.text(free_line(""));
  w.text(stars);
}

// The number e is both the array column and the value printed as the location; the place itself is
// shown by the two node numbers.
void write_event(ImpactWriter& w, const EventKind& k, int32_t e, int32_t up, int32_t down) {
  w.text(free_line(" ----------------------------------------------"));
  w.count(k.location_label, e);
  w.text(free_line(k.link_label, up, "   ->", down));
  const char* headings[2] = {"-Non-Diverted-----------------", "-Diverted---------------------"};
  for (int32_t row = 1; row <= 2; ++row) {
    // Skipping an empty group drops its heading too and keeps the divisor in figures above 0.
    if (k.count(row, e) <= 0) continue;
    w.text(free_line(headings[row - 1]));
    w.figures(k.count(row, e), k.time(row, e), k.dist(row, e), k.stop(row, e));
  }
  w.text(free_line("-Sub stats--------------------"));
  const int32_t n = k.count(1, e) + k.count(2, e);
  // An event that concerned no vehicles ends here, with the heading just written and no figures or
  // closing blank line.
  if (n <= 0) return;
  // Sums are combined before averaging, so the groups are weighted by size: 30 vehicles with 600
  // minutes and 10 with 300 give 900 / 40 = 22.5, not the 25 midway between 20 and 30.
  w.figures(n, k.time(1, e) + k.time(2, e), k.dist(1, e) + k.dist(2, e),
            k.stop(1, e) + k.stop(2, e));
  w.text("");
}

}  // namespace

void write_impact_report(Model& m, const ImpactSums& s) {
  ImpactWriter w(m.units.at(SUMMARY_UNIT));
  if (m.NOOFINCIDENTS > 0) {
    const EventKind k{"  The following block is for incident impacted vehicle statistics",
                      " Incident Location            = ",
                      "Incident Link    ",
                      s.TIMEIMP,
                      s.DISTIMP,
                      s.STOPIMP,
                      s.NUMBERIMP};
    write_banner(w, k.title);
    for (int32_t i = 1; i <= m.NOOFINCIDENTS; ++i) {
      // An incident is stored by its link, so the end nodes are looked up through that link; a
      // work zone record holds its two nodes itself.
      const int32_t l = m.INCIL(i);
      write_event(w, k, i, m.NODENUM(m.IUNOD(l)), m.NODENUM(m.IDNOD(l)));
    }
  }
  if (m.NOOFWORKZONES > 0) {
    const EventKind k{"  The following block is for Work Zone impacted vehicle statistics",
                      " Work Zone Location            = ",
                      "Work Zone Link    ",
                      s.WZTIMEIMP,
                      s.WZDISTIMP,
                      s.WZSTOPIMP,
                      s.WZNUMBERIMP};
    write_banner(w, k.title);
    for (int32_t z = 1; z <= m.NOOFWORKZONES; ++z) {
      const WORKZONE_REC& r = m.WORKZONE(z);
      write_event(w, k, z, m.NODENUM(r.WZ_UNODE), m.NODENUM(r.WZ_DNODE));
    }
  }
}

}  // namespace mervalton
