// Road pricing: the flat tolls and the value of time that turns money into
// minutes of generalised cost, the freeway bias, and the time-of-day tolls
// of each tolled link.
#include <cstdint>

#include "core/fixed_layout.h"
#include "core/free_format.h"
#include "core/run_stop.h"
#include "input/input_frame.h"
#include "input/input_steps.h"
#include "input/input_support.h"
#include "input/input_tables_state.h"
#include "model/model.h"
#include "model/network_lookups.h"

namespace mervalton {

namespace {

// Overlapping periods of these type pairs are meant to coexist.
bool paired_types(int32_t a, int32_t b) {
  return (a == TOLLTYPE_HOT && b == 3) || (a == 3 && b == TOLLTYPE_HOT) ||
         (a == TOLLTYPE_HOV && b == 4) || (a == 4 && b == TOLLTYPE_HOV);
}

void read_toll_link(Model& m, UnitFile& f, int32_t i) {
  int32_t label = 0, up = 0, down = 0, n = 0;
  {
    FreeRead rd(f);
    rd >> label >> up >> down >> n;
    rd.end_or_stop(m, "label, two node numbers and the number of periods");
  }
  if (n < 1 || n > kMaxLinkPeriods) {
    log_warning(m, "input error: array bound exceeds in pricing");
    // The periods of a rejected link are passed over, so that the next
    // header is read as a header.
    for (int32_t k = 1; k <= n; ++k) {
      float start = 0, end = 0, amount = 0;
      int32_t type = 0;
      FreeRead rd(f);
      rd >> start >> end >> type >> amount;
      rd.end_or_stop(m, "start, end, toll type and amount");
    }
    return;
  }
  LINKTOLLS_REC& t = m.LINKTOLLS(i);
  t.TOLL_NOOFPERIODS = n;
  t.TOLL_UNODE = internal_node(m, up);
  t.TOLL_DNODE = internal_node(m, down);
  // Pricing finds the link by its node pair.
  if (t.TOLL_UNODE == 0 || t.TOLL_DNODE == 0 ||
      GETFLINKFROMNODE(m, t.TOLL_UNODE, t.TOLL_DNODE) == 0)
    STOP_RUN(m, free_line("INPUT ERROR : pricing.dat: no link", up, "->", down,
                          "for tolled link number", i));
  t.TOLLS.fill(TOLLPERIOD{});

  for (int32_t k = 1; k <= n; ++k) {
    TOLLPERIOD p;
    {
      FreeRead rd(f);
      rd >> p.TOLL_START >> p.TOLL_END >> p.TOLL_TYPE >> p.TOLL_AMOUNT;
      rd.end_or_stop(m, "start, end, toll type and amount");
    }
    if (p.TOLL_END < p.TOLL_START) {
      STOP_RUN(m, "End time of a link toll is earlier than its start time",
               free_line("Please check link:", up, down));
    }
    if (p.TOLL_AMOUNT < 0.0f)
      STOP_RUN(m, "Error in reading pricing.dat", "Negative toll cost is not allowed.");
    t.TOLLS[k - 1] = p;
  }

  static const FixedLayout node_pair("(I8,'->',I8)");
  for (int32_t a = 0; a < n; ++a) {
    for (int32_t b = a + 1; b < n; ++b) {
      const TOLLPERIOD& pa = t.TOLLS[a];
      const TOLLPERIOD& pb = t.TOLLS[b];
      const bool overlap = (pb.TOLL_START <= pa.TOLL_START && pa.TOLL_START < pb.TOLL_END) ||
                           (pa.TOLL_START <= pb.TOLL_START && pb.TOLL_START < pa.TOLL_END);
      if (overlap && !paired_types(pa.TOLL_TYPE, pb.TOLL_TYPE)) {
        STOP_RUN(m, "Overlapping toll periods are found in link",
                 fixed_line(node_pair, m.NODENUM(t.TOLL_UNODE), m.NODENUM(t.TOLL_DNODE)));
      }
    }
  }
}

}  // namespace

void input_tolls(Model& m) {
  ++m.tolls_version;
  UnitFile& f = m.units.at(PRICING_UNIT);
  {
    FreeRead rd(f);
    rd >> m.TOLLVALUE1 >> m.TOLLVALUE2 >> m.TOLLVALUE3 >> m.VALUEOFTIME;
    rd.end_or_stop(m, "three tolls and the value of time");
  }
  if (m.TOLLVALUE1 < 0 || m.TOLLVALUE2 < 0 || m.TOLLVALUE3 < 0 || m.VALUEOFTIME < 0) {
    STOP_RUN(m, "Error in reading pricing.dat", "Negative toll cost or value of time",
             "is not allowed in this version.");
  }
  {
    FreeRead rd(f);
    rd >> m.FREEWAYBIAS >> m.NOOFTOLLLINKS;
    rd.end_or_stop(m, "freeway bias and the number of tolled links");
  }
  if (m.FREEWAYBIAS > 1.0f || m.FREEWAYBIAS < 0.0f) {
    STOP_RUN(m, "Error in reading pricing.dat", "Freeway bias is greater than 1 or less than zero",
             "Freeway bias must be between  0 and 1");
  }
  if (m.VALUEOFTIME == 0.0f) {
    m.VALUEOFTIME = 1.0f;
    if (m.TOLLVALUE2 > 0 || m.TOLLVALUE3 > 0)
      STOP_RUN(m, "Error in Pricing.dat", "The time value cannot be zero!");
  }
  m.TOLLTIME_ALL = m.TOLLVALUE1 * 60.0f / m.VALUEOFTIME;
  m.TOLLTIME_HOTLOV = m.TOLLVALUE2 * 60.0f / m.VALUEOFTIME;
  m.TOLLTIME_HOTHOV = m.TOLLVALUE3 * 60.0f / m.VALUEOFTIME;

  m.TOLLFLAG = m.NOOFTOLLLINKS > 0 ? 1 : 0;
  if (m.TOLLFLAG == 0) return;
  // Each tolled link takes a record of the file: a count beyond its size
  // cannot be met and would only ask for memory.
  input::check_count(m, PRICING_UNIT, "pricing.dat", "number of tolled links", m.NOOFTOLLLINKS);

  const int64_t records = int64_t{m.NOOFTOLLLINKS} + 1;
  if (!m.LINKTOLLS.allocated()) {
    const bool injected = m.fail_allocation && m.fail_allocation("LINKTOLLS");
    if (injected || !m.LINKTOLLS.allocate_dims({Dim{1, records}}, "LINKTOLLS"))
      STOP_RUN(m, "allocate LinkTolls error-insufficient memory");
  } else if (m.LINKTOLLS.size(1) < records) {
    // The table keeps the size of the first run that made it.
    STOP_RUN(m, free_line("INPUT ERROR : pricing.dat lists", m.NOOFTOLLLINKS,
                          "tolled links, more than the first run's",
                          static_cast<int32_t>(m.LINKTOLLS.size(1) - 1)));
  }
  for (int64_t i = 1; i <= m.LINKTOLLS.size(1); ++i) {
    LINKTOLLS_REC& t = m.LINKTOLLS(i);
    t.TOLL_UNODE = t.TOLL_DNODE = t.TOLL_NOOFPERIODS = 0;
  }
  for (int32_t i = 1; i <= m.NOOFTOLLLINKS; ++i) read_toll_link(m, f, i);
}

}  // namespace mervalton
