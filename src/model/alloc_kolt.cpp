// The first constructor of a run: zone and demand arrays, the control and
// event arrays (signs, speed-limit tables, ramps, incidents, work zones),
// interval start times, decision histograms and the truck equivalents table.
#include "core/alloc.h"
#include "model/model.h"
#include "model/storage.h"

namespace mervalton {

namespace {

// Message signs survive a run that holds a travel-risk sign; the block is
// then skipped and the input reader refills the kept arrays. The
// reversible-lane signs follow those of "vms.dat" in every sign array, the
// detour subpaths included, since each of them is read with a subpath; the
// one-row form is kept for a run with no sign of either kind.
void allocate_message_signs(Model& m) {
  if (m.VMS.allocated()) return;
  make_sign_tables(m, int64_t{m.NOOFVMS} + m.NOOFREVVMS, SignlessSubpaths::OneRow);
}

// Without a table nothing is made: no sign may refer to one.
void allocate_speed_limit_tables(Model& m) {
  if (m.NOOFVSL < 1) return;
  const int32_t n = m.NOOFVSL;
  ALLOC(m, m.VSL_NUM_LINE, "allocate vsl_num_line error - insufficient memory", n, 0);
  ALLOC(m, m.VSL_V_L, "allocate vsl_v_l error - insufficient memory", n, MAX_VSL_LINES, 0.0f);
  ALLOC(m, m.VSL_V_U, "allocate vsl_v_u error - insufficient memory", n, MAX_VSL_LINES, 0.0f);
  ALLOC(m, m.VSL_R_L, "allocate vsl_r_l error - insufficient memory", n, MAX_VSL_LINES, 0.0f);
  ALLOC(m, m.VSL_R_U, "allocate vsl_r_u error - insufficient memory", n, MAX_VSL_LINES, 0.0f);
  ALLOC(m, m.VSL_S_L, "allocate vsl_s_l error - insufficient memory", n, MAX_VSL_LINES, 0.0f);
  ALLOC(m, m.VSL_S_U, "allocate vsl_s_u error - insufficient memory", n, MAX_VSL_LINES, 0.0f);
  ALLOC(m, m.VSL_SPEED, "allocate vsl_speed error - insufficient memory", n, MAX_VSL_LINES, 0.0f);
}

// An absent feature keeps one row, so that its readers need no test.
void allocate_ramps(Model& m) {
  const Dim r = rows_or_one(m.NOOFRAMPS);
  ALLOC(m, m.RAMP_PAR, "allocate ramp_par error - insufficient memory", r, 3, 0.0f);
  ALLOC(m, m.RAMP_START, "allocate ramp_start error - insufficient memory", r, 0.0f);
  ALLOC(m, m.RAMP_END, "allocate ramp_end error - insufficient memory", r, 0.0f);
  ALLOC(m, m.DETECTOR, "allocate detector error - insufficient memory", r, 7, 0);
  ALLOC(m, m.DETECTOR_LENGTH, "allocate detector_length error -  insufficient memory", r, 0.0f);
  ALLOC(m, m.DETECTOR_RAMP, "allocate detector_ramp error -   insufficient memory", r, 0);
  ALLOC(m, m.DET_LINK, "allocate det_link error - insufficient memory", r, 0);
  ALLOC(m, m.OCCUP, "allocate occup error - insufficient memory", r, 0.0f);
}

void allocate_work_zones(Model& m) {
  const Dim r = rows_or_one(m.NOOFWORKZONES);
  // Every word is zeroed, the saved speed limit and speed drop included.
  ALLOC(m, m.WORKZONE, "allocate WorkZone error - insufficient memory", r, WORKZONE_REC{});
  ALLOC(m, m.WZSTARTFLAG, "allocate wzstartflag error - insufficient memory", r, false);
}

}  // namespace

void make_sign_tables(Model& m, int64_t signs, SignlessSubpaths subpaths) {
  if (signs >= 1) {
    ALLOC(m, m.VMSTYPETWOPATH, "allocate vmstypetwopath error - insufficient memory", signs,
          MAX_SUBPATH_NODES, SUBPATH_REC{});
  } else if (subpaths == SignlessSubpaths::OneRow) {
    ALLOC(m, m.VMSTYPETWOPATH, "allocate vmstypetwopath error - insufficient memory", 1, 1,
          SUBPATH_REC{});
  }
  const Dim r = rows_or_one(signs);
  ALLOC(m, m.VMSTYPE, "allocate vmstype error - insufficient memory", r, 0);
  ALLOC(m, m.VMS, "allocate vms error - insufficient memory", r, 4, 0);
  ALLOC(m, m.VMS_START, "allocate vms_start error - insufficient memory", r, 0.0f);
  ALLOC(m, m.VMS_END, "allocate vms_end error - insufficient memory", r, 0.0f);
}

void make_incident_tables(Model& m, const char* startflag_message) {
  const Dim r = rows_or_one(m.NOOFINCIDENTS);
  // The one-row form has no column for the saved rate: nothing reads it.
  const int32_t inci_cols = m.NOOFINCIDENTS >= 1 ? 4 : 3;
  ALLOC(m, m.INCISTARTFLAG, startflag_message, r, false);
  ALLOC(m, m.INCI, "allocate inci error - insufficient memory", r, inci_cols, 0.0f);
  ALLOC(m, m.INCIL, "allocate incil error - insufficient memory", r, 0);
  ALLOC(m, m.INCILIST, "allocate incilist error - insufficient memory", r, 0);
  ALLOC(m, m.ITP, "allocate itp error - insufficient memory", r, 0);
}

void ALLOCATE_KOLT(Model& m) {
  const bool first_run = m.ITERATION == 0;
  const int32_t z = m.NOOFZONES;

  if (first_run)
    ALLOC(m, m.NOOFGENLINKSPERZONE, "allocate NoofGenLinksPerZone error", z, 0);
  else
    check_kept_extent(m, "zone", z, m.ORIGIN);

  ALLOC(m, m.ZDEM, "allocate zdem error - insufficient memory", z, z, 0.0f);
  ALLOC(m, m.ZFDEM, "allocate zfdem error - insufficient memory", z, z, 0.0f);
  ALLOC(m, m.ZFDEMT, "allocate zfdemT error - insufficient memory", z, z, 0.0f);
  ALLOC(m, m.ZFDEMH, "allocate zfdemH error - insufficient memory", z, z, 0.0f);
  ALLOC(m, m.ZTDEMGEN, "allocate ztdemGen error - insufficient memory", z, 0.0f);
  ALLOC(m, m.ZTDEMGENT, "allocate ztdemGenT error - insufficient memory", z, 0.0f);
  ALLOC(m, m.EXPGENZT, "allocate expgenzT error - insufficient memory", z, 0.0f);
  ALLOC(m, m.ZDEMT, "allocate zdemT error - insufficient memory", z, z, 0.0f);
  ALLOC(m, m.ZTDEMGENH, "allocate ztdemGenH error - insufficient memory", z, 0.0f);
  ALLOC(m, m.EXPGENZH, "allocate expgenzH error - insufficient memory", z, 0.0f);
  ALLOC(m, m.ZDEMH, "allocate zdemH error - insufficient memory", z, z, 0.0f);
  ALLOC(m, m.TOTALLINKLENPERZONE, "allocate totlmz error - insufficient memory", z, 0.0f);
  ALLOC(m, m.EXPGENZ, "allocate expgenz error - insufficient memory", z, 0.0f);

  allocate_message_signs(m);
  allocate_speed_limit_tables(m);
  allocate_ramps(m);
  make_incident_tables(m, "allocate incistartflag error -   insufficient memory");
  allocate_work_zones(m);

  if (first_run) {
    ALLOC(m, m.DESTINATION, "allocate destination error - insufficient memory", m.NOOFDEST_KSP, 0);
    ALLOC(m, m.ORIGIN, "allocate origin error - insufficient memory", z, 0);
    ALLOC(m, m.MASTERDEST, "allocate destination error - insufficient memory", z, 0);
  }

  // One more start time than intervals: the last is the end of the last.
  ALLOC(m, m.BEGINT, "allocate begint error - insufficient memory", ext_plus1(m.NOOFDEMINT), 0.0f);
  ALLOC(m, m.BEGINTT, "allocate begintT error - insufficient memory", ext_plus1(m.NOOFDEMINT_TRUCK),
        0.0f);
  ALLOC(m, m.BEGINTH, "allocate begintH error - insufficient memory", ext_plus1(m.NOOFDEMINT_HOV),
        0.0f);
  ALLOC(m, m.STRTSIG, "allocate strtsig error - insufficient memory", ext_plus1(m.NOOFSIGPLANS),
        0.0f);
  // One element per decision count 0..MAXSWITCHCOUNT.
  ALLOC(m, m.DECISIONNUM, "allcoate decisionum error - insufficient memory",
        ext_plus1(m.MAXSWITCHCOUNT), 0);
  ALLOC(m, m.SWITCHNUM, "allocate switchnum error - insufficient memory",
        ext_plus1(m.MAXSWITCHCOUNT), 0);

  if (first_run)
    ALLOC(m, m.LINKNOINZONE, "allocate LinkNoInZone error - insufficient memory", z, 1000, 0);

  ALLOC(m, m.NOOFCONSPERZONE, "allocate NoofConsPerZone error - insufficient memory", z, 0);
  ALLOC(m, m.CONNOINZONE, "allocate ConNoInZone error - insufficient memory", z, 1000, 0);

  ALLOC(m, m.GRADEBPNT, "allocate GradeBPnt error - insufficient memory", m.NOOFGRADEBP, 0);
  ALLOC(m, m.LENGTHBPNT, "allocate LengthBPnt error - insufficient memory", m.NOOFGRADEBP,
        m.NOOFLENGTHBP, 0.0f);
  ALLOC(m, m.TRUCKBPNT, "allocate TruckBPnt error - insufficient memory", m.NOOFTRUCKBP, 0);
  ALLOC(m, m.PCE, "allocate PCE error - insufficient memory", m.NOOFGRADEBP, m.NOOFLENGTHBP,
        m.NOOFTRUCKBP, 0.0f);
}

}  // namespace mervalton
