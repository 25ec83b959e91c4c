// The files read by the link-proportion exports.
#include "input/report_inputs.h"

#include <string>

#include "core/free_format.h"
#include "core/run_stop.h"
#include "core/units.h"
#include "model/unit_numbers.h"

namespace mervalton {

// Both readers take their records in file order through a unit they open and close themselves, and
// a malformed record stops the run at once. They differ when the file does not open: the
// observation marks are optional and give false, while the export sizes are required and stop the
// run.
bool read_observed_links(Model& m) {
  if (!m.units.open(LINKWITHOBS_UNIT, "linkwithobs.dat", OpenStatus::Old, UnitUse::Input))
    return false;
  UnitFile& f = m.units.at(LINKWITHOBS_UNIT);
  // A record carries no link number, so its position alone ties mark k to link k.
  for (int32_t k = 1; k <= m.NOOFARCS_FILE; ++k) {
    FreeRead r(f);
    r >> m.LINKINDEX_OBS(k);
    r.end_or_stop(m, "the observation mark of a link (a 16-bit integer)");
  }
  m.units.close(LINKWITHOBS_UNIT);
  return true;
}

namespace {

[[noreturn]] void refuse_config(Model& m, int32_t record, const char* what, int32_t value) {
  STOP_RUN(m, free_line("Error in LinkPropConfig.dat, record " + std::to_string(record) + ": " +
                        what + " (" + std::to_string(value) + ")"));
}

}  // namespace

LinkPropConfig read_link_prop_config(Model& m) {
  if (!m.units.open(LINKPROPCONFIG_UNIT, "LinkPropConfig.dat", OpenStatus::Old, UnitUse::Input))
    STOP_RUN(m, free_line("Error when opening LinkPropConfig.dat"));
  UnitFile& f = m.units.at(LINKPROPCONFIG_UNIT);
  LinkPropConfig c;
  // Row r points at the two fields of c that record r + 1 fills, in step with expected[r].
  int32_t* values[3][2] = {{&c.link_horizon, &c.departure_horizon},
                           {&c.link_length, &c.departure_length},
                           {&c.block_size, &c.groups}};
  const char* expected[3] = {"the link-time and departure horizons (minutes)",
                             "the link-time and departure interval lengths (minutes)",
                             "the block size and the number of vehicle groups"};
  for (int r = 0; r < 3; ++r) {
    FreeRead read(f);
    read >> *values[r][0] >> *values[r][1];
    read.end_or_stop(m, expected[r]);
  }
  m.units.close(LINKPROPCONFIG_UNIT);
  // Lengths are checked before horizons, so a horizon that passes the later comparison is itself
  // at least 1.
  if (c.link_length < 1) refuse_config(m, 2, "link-time interval length below 1", c.link_length);
  if (c.departure_length < 1)
    refuse_config(m, 2, "departure interval length below 1", c.departure_length);
  if (c.block_size < 1) refuse_config(m, 3, "block size below 1", c.block_size);
  if (c.groups < 1) refuse_config(m, 3, "number of vehicle groups below 1", c.groups);
  // Horizon 4 with length 5 is refused, as no whole interval fits; 62 with 5 passes, since an
  // exact multiple is not required.
  if (c.link_horizon < c.link_length)
    refuse_config(m, 1, "link-time horizon shorter than its interval", c.link_horizon);
  if (c.departure_horizon < c.departure_length)
    refuse_config(m, 1, "departure horizon shorter than its interval", c.departure_horizon);
  return c;
}

}  // namespace mervalton
