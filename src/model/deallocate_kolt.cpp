// Release at the end of a simulation run of the storage that belongs to
// that run. The topology, zone connectors, vehicles, buses and path lists
// stay for the assignment and the later runs.
#include "core/free_format.h"
#include "core/run_stop.h"
#include "model/model.h"
#include "model/storage.h"
#include "model/vehicle_index.h"

namespace mervalton {

namespace {

// The releases whose outcome is examined tell a failure on the console.
template <class A>
void release_or_stop(Model& m, A& a, const char* message) {
  if (a.deallocate()) return;
  const std::string line = free_line(message);
  m.console(line);
  throw RunStopped({line});
}

template <class... A>
void release(A&... a) {
  (a.deallocate(), ...);
}

}  // namespace

void DEALLOCATE_KOLT(Model& m) {
  release_or_stop(m, m.MOVEMENT, "deallocate movement error");
  stop_link_marks(m);

  release(m.REMAINDWELL, m.DESTVISIT, m.BAY, m.RIGHT_CAPACITY, m.BAYR, m.OPENALTY,
          m.LINK_ENTRY_TIME, m.ENTRY_SERVICE, m.ENTRYRATE, m.INENTRY, m.GCRATIO, m.OPP_LANE,
          m.OPP_LINKP, m.OPP_LINKS, m.VOLUME, m.VEHICLE_QUEUE, m.VEHICLE_QUEUE_PCE, m.DECISION,
          m.SWITCH, m.OUTFLOW, m.OUTLEFT, m.LEFT_CAPACITY, m.NODE, m.GREEN, m.MAXFLOWRATE,
          m.MAXFLOWRATEORIG, m.INPUT_FLOW_RATE_ORIG, m.SATFLOWRATE, m.LINK_DETECTOR, m.LOADWEIGHT,
          m.LOADWEIGHTID, m.DELAYSTEP, m.OUTFLOW2, m.DELAYLEFT, m.AVEOUTFLOW, m.AVEOUTLEFT,
          m.SIGNALPREVENTBACK, m.NOUT, m.NPAR, m.NPAROLD, m.TURNVEH, m.TURNVEHSO, m.C, m.V, m.CTMP,
          m.VTMP);

  release(m.RAMP_PAR, m.RAMP_START, m.RAMP_END, m.DETECTOR, m.DETECTOR_LENGTH, m.DETECTOR_RAMP,
          m.DET_LINK, m.OCCUP, m.INCI, m.INCISTARTFLAG, m.INCIL, m.INCILIST, m.ITP);

  // The impact marks are kept for the report of the last run. They are
  // walked over their own extent: the count of this run may differ.
  if (m.ITERATION == m.MAXITERATIONS) {
    if (m.NOOFWORKZONES > 0)
      for (int64_t v = 1; v <= m.IMPACTTYPE.size(); ++v) m.IMPACTTYPE(v).WZMODE.deallocate();
    if (m.NOOFINCIDENTS > 0)
      for (int64_t v = 1; v <= m.IMPACTTYPE.size(); ++v) m.IMPACTTYPE(v).INCIMODE.deallocate();
    m.IMPACTTYPE.deallocate();
  }

  release(m.CAPACITY, m.CAPTOT, m.NLANES, m.TTSTOP, m.XL, m.ORIGINAL_XL, m.LGENERATIONFLAG,
          m.MAXDEN_L, m.CMAX, m.VLG, m.VLG_VHCID, m.TTILNOW, m.NOTIN, m.TLEFT, m.TQWAIT, m.NMOV,
          m.MTNUM, m.PARTOTAL, m.DISTANS, m.QFLAG, m.NTRYQ, m.STATMPT);

  // The transfer table goes with the records of all its lists; the next
  // run sets up a new one.
  TRANLINK_2DREMOVE(m);
  release(m.INTOO);

  VIA_ARRAY_CLEAR(m);

  release(m.NEXLINK, m.NOOFCONSPERZONE, m.CONNOINZONE, m.ZDEM, m.ZDEMT, m.IZONE, m.ZFDEM, m.ZDEMH,
          m.ZFDEMT, m.ZTDEMGENH, m.ZFDEMH, m.EXPGENZH, m.ZTDEMGEN, m.ZTDEMGENT, m.ICONZONE,
          m.IGENZONE, m.TOTALLINKLENPERZONE, m.EXPGENZ, m.EXPGENZT, m.EXPGEN, m.TMP30, m.TMP31,
          m.TMP32, m.TMP33, m.TMP34, m.TMP35, m.TMP36, m.TMP37, m.TMP38, m.TMP39, m.TOCROSS,
          m.LINFREE);

  release(m.STAY_IN_GREEN, m.DUAL_ENTRY, m.LEAD_FLAG, m.DUAL_ENTRY_ACT, m.CALL_FOR_SERVICE,
          m.DUAL_OFFSET, m.NSIGN, m.KGPOINT, m.BEGINT, m.BEGINTT, m.BEGINTH, m.STRTSIG);

  // A travel-risk sign keeps the message signs for the assignment and the
  // next run.
  if (m.RISKFLAG == 0) release(m.VMSTYPE, m.VMSTYPETWOPATH, m.VMS, m.VMS_START, m.VMS_END);

  if (m.NOOFVSL > 0)
    release(m.VSL_NUM_LINE, m.VSL_V_L, m.VSL_V_U, m.VSL_R_L, m.VSL_R_U, m.VSL_S_L, m.VSL_S_U,
            m.VSL_SPEED);

  release(m.ISEL, m.DECISIONNUM, m.SWITCHNUM, m.HOVFLAG, m.HOTFLAG, m.GEOPREVENTBACK, m.WORKZONE,
          m.WZSTARTFLAG, m.TOTAL_COUNT, m.STOPCAP4W, m.STOPCAP2W, m.STOPCAP2WIND, m.YIELDCAPIND,
          m.YIELDCAP, m.MGREENS, m.FLOWMODELNUM, m.FLOWMODELTYPE, m.VFADJUST, m.SPEEDLIMIT,
          m.SPEEDLIMIT_ORG, m.LINKWAF, m.DYNPCE, m.GRDIND, m.ORIGINLINKINDEX, m.LENIND, m.GRADEBPNT,
          m.LENGTHBPNT, m.TRUCKBPNT, m.PCE, m.TRUCKPCT, m.LGRADE, m.NTRUCK, m.ACCUVOL,
          m.LINKVOLUME);

  if (m.RUNMODE != 0) {
    release_or_stop(m, m.LINKINDEX_OBS, "deallocate LinkIndex_obs error");
    if (m.RUNMODE == 1) release_or_stop(m, m.CCA_SCALE, "deallocate cca_scale error");
  }
}

}  // namespace mervalton
